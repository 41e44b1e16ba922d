// Building PostScript text: strings that hold any path safely, and numbers in the C locale whatever
// the process locale is.
#pragma once

#include <string>

// Appends "(" + text + ")" with "\", "(" and ")" escaped and control characters as octal escapes,
// so the string holds the text byte for byte.
void AppendPsString(std::string& out, const char* text);
// The same without the parentheses, for a string put together from several parts.
void AppendPsStringText(std::string& out, const char* text);
// printf into out; %d, %f and the rest format as in the C locale.
void AppendPsFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
