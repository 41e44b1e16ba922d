// The lexical layer of PDF: white space and comments, delimiters, regular-character tokens and
// exact integers, as the object parser and the cross-reference reader need them.
#pragma once

#include <cstdint>
#include <string>

#include "postscript/pdf_source.h"

// NUL, tab, LF, vertical tab, form feed, CR and blank.
bool PdfIsWhite(int ch);
// ( ) < > [ ] { } / %
bool PdfIsDelimiter(int ch);
bool PdfIsRegular(int ch);

// Skips white space and comments ("%" to the end of the line).
void PdfSkipWhite(CPdfSource& source);
// The run of regular characters at the current position (empty when a delimiter, white space or
// the end comes first); the character after it stays unread. Runs longer than 255 bytes are cut
// there, which makes them fail as keywords and numbers.
std::string PdfReadToken(CPdfSource& source);
// After white space: true when the next token is exactly keyword. The token is consumed either way.
bool PdfReadKeyword(CPdfSource& source, const char* keyword);
// Digits only, as a 64-bit value; false for anything else (a sign, a point, an overflow).
bool PdfParseUnsigned(const std::string& token, int64_t& value);
// After white space: an unsigned integer token. False (token consumed) when there is none.
bool PdfReadUnsigned(CPdfSource& source, int64_t& value);
