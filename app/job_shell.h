// IJobShell: what the job windows ask of the application that the window code cannot reach by
// itself: whether a dropped file is an image (the import manager's identification) and the
// insertion of an image file into a job. The application registers itself at start-up; without a
// shell every dropped file is opened as a document.
#pragma once

#include "platform/ui/win_defs.h"

class CDocument;

class IJobShell {
public:
    virtual ~IJobShell() = default;
    // True when an importer (or the PostScript and PDF readers) takes the file.
    virtual bool IsImageFile(const char* path) = 0;
    // The file inserted into the job at the first free place, with no options.
    virtual BOOL InsertImageFile(CDocument* job, const char* path) = 0;
};

// Null clears it; the caller keeps ownership.
void AfxSetJobShell(IJobShell* shell);
IJobShell* AfxGetJobShell();
