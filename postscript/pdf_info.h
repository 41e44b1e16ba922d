// CPdfInfo: the eight strings of a PDF information dictionary, raw as the file has them, and
// ParsePdfDate for its dates.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"
#include "postscript/pdf_object.h"

class CPdfInfo {
public:
    // The object must be a dictionary whose document strings, where present, are strings; 404 else.
    void Parse(const CPdfObject& object);

    CString m_title, m_subject, m_author, m_keywords, m_creator, m_producer, m_creationDate, m_modificationDate;
};

// "D:YYYYMMDDHHmmSS" with as many of the fields as are there (the others 1970, 1, 1, 0, 0, 0), as
// local time; a time zone suffix is ignored. False when the text does not start with "D:".
bool ParsePdfDate(const CString& text, int64_t& time);
