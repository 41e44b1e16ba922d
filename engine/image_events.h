// The events image objects raise through CAbstImg::RaiseImageEvent while they open their files, and the
// data each one carries (a pointer to the structure named, passed as the event's pointer-sized data).
#pragma once

#include "platform/base/cstring.h"

#include <vector>

// A referenced file is missing. Data: CString*, the path; the callback may replace it with the place
// where it found the file.
constexpr unsigned IMGEVENT_LOCATE_FILE = 101;
// A question whether to go on. Data: const CImageQuestion*.
constexpr unsigned IMGEVENT_QUESTION = 103;
// The fonts a document needs. Data: const CImageFontsEvent*; the answer is not used.
constexpr unsigned IMGEVENT_NEEDED_FONTS = 105;

// Kind of question: the document's OPI image corners had to be reordered.
constexpr int IMGQUESTION_OPI_CORNERS = 7;

struct CImageQuestion {
    const char* text;  // the image's source name
    int kind;
};

struct CImageFontsEvent {
    const char* path;  // the document
    const std::vector<CString>* fonts;
};
