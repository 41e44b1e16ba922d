// The information dictionary and PDF dates.
#include "postscript/pdf_info.h"

#include <ctime>

#include "postscript/ps_parse_error.h"

void CPdfInfo::Parse(const CPdfObject& object) {
    const CPdfDict* dict = object.GetDict();
    if (!dict) throw kPsParsePdfInfo;
    const struct {
        const char* key;
        CString* field;
    } keys[] = {
        {"/Title", &m_title},     {"/Subject", &m_subject},       {"/Author", &m_author},        {"/Keywords", &m_keywords},
        {"/Creator", &m_creator}, {"/Producer", &m_producer}, {"/CreationDate", &m_creationDate}, {"/ModDate", &m_modificationDate},
    };
    for (const auto& entry : keys) {
        const CPdfObject* value = dict->Lookup(entry.key);
        // An absent key leaves its field as it was. A value of another type throws, with the
        // fields before it already filled.
        if (value && !value->GetString(*entry.field)) throw kPsParsePdfInfo;
    }
}

bool ParsePdfDate(const CString& text, int64_t& time) {
    const std::string& s = text.str();
    if (s.size() < 2 || s[0] != 'D' || s[1] != ':') return false;
    int fields[6] = {1970, 1, 1, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t position = 2;
    for (int i = 0; i < 6; ++i) {
        // Reading stops at the first field that is cut short, and the rest keep their defaults:
        // "D:202403" is midnight on 1 March 2024.
        if (position + widths[i] > s.size()) break;
        int value = 0;
        bool digits = true;
        for (int k = 0; k < widths[i] && digits; ++k) {
            const char ch = s[position + k];
            digits = ch >= '0' && ch <= '9';
            value = value * 10 + (ch - '0');
        }
        // The sign of a time zone ends the fields here, as in "D:20240315+0100".
        if (!digits) break;
        fields[i] = value;
        position += widths[i];
    }
    // struct tm counts years from 1900 and months from 0. Ranges are not checked: mktime carries
    // them over, so month 13 of 2024 becomes January 2025.
    struct tm local = {};
    local.tm_year = fields[0] - 1900;
    local.tm_mon = fields[1] - 1;
    local.tm_mday = fields[2];
    local.tm_hour = fields[3];
    local.tm_min = fields[4];
    local.tm_sec = fields[5];
    // Lets mktime find out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const time_t value = mktime(&local);
    if (value == time_t(-1)) return false;
    time = int64_t(value);
    return true;
}
