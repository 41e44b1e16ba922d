// CAppJobShell: the program's answers to the job windows: a dropped file is an image when the import
// manager identifies it (an importer, PostScript or PDF), and it is inserted into the job.
#pragma once

#include "app/job_shell.h"

class CAppJobShell : public IJobShell {
public:
    bool IsImageFile(const char* path) override;
    BOOL InsertImageFile(CDocument* job, const char* path) override;
};
