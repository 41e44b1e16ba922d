// PostScript text helpers.
#include "postscript/ps_text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

// Built on the first call and kept for the life of the process, so later calls only return the
// handle.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

}  // namespace

void AppendPsStringText(std::string& out, const char* text) {
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[5];
            // Three digits even for small codes, so a digit that follows in the text is not taken
            // into the escape: a newline before "7" gives \0127. Backslash, digits and terminator
            // fill the five bytes.
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
}

void AppendPsString(std::string& out, const char* text) {
    out += '(';
    AppendPsStringText(out, text);
    out += ')';
}

void AppendPsFormat(std::string& out, const char* format, ...) {
    // uselocale switches the calling thread only; other threads keep their locale.
    const locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(copy, args);
    char small[256];
    const int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length >= 0 && size_t(length) < sizeof small) {
        out.append(small, size_t(length));
    } else if (length > 0) {
        const size_t start = out.size();
        // Room for the terminator vsnprintf writes, cut off again below.
        out.resize(start + size_t(length) + 1);
        vsnprintf(out.data() + start, size_t(length) + 1, format, copy);
        out.resize(start + size_t(length));
    }
    va_end(copy);
    uselocale(old);
}
