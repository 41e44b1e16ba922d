// The events image objects raise through CAbstImg::RaiseImageEvent while they open their files, and
// the data each passes. The job document answers them (app/).
#pragma once

#include "platform/base/cstring.h"

#include <vector>

enum : unsigned {
    IMGEVENT_LOCATE_FILE = 101,     // CLocateFileEvent: a referenced image file is missing
    IMGEVENT_LOCATE_IMAGE = 102,    // CFileStatus of an image file (job tag file)
    IMGEVENT_ASK_GO_ON = 103,       // CAskEvent
    IMGEVENT_LOCATE_PROFILE = 104,  // CFileStatus of a profile file (job tag file)
    IMGEVENT_MISSING_FONTS = 105,   // CFontsEvent
};

// The callback may replace the path with the place where it found the file.
struct CLocateFileEvent {
    CString path;
};

// Kinds of CAskEvent.
enum : int { ASK_CORRECTED_PLACEMENT = 7 };

struct CAskEvent {
    CString text;
    int kind = 0;
};

struct CFontsEvent {
    CString documentName;
    std::vector<CString> fonts;  // the fonts the document needs
};
