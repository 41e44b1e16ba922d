// PDF white space, comments and tokens.
#include "postscript/pdf_lexer.h"

#include <charconv>
#include <cstring>

namespace {

// A longer run of regular characters is split: the rest stays in the source for the next read.
constexpr size_t kMaxTokenLength = 255;

}  // namespace

bool PdfIsWhite(int ch) { return ch == 0 || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r' || ch == ' '; }

// Zero is excluded because strchr would find the string's terminator.
bool PdfIsDelimiter(int ch) { return ch != EOF && ch != 0 && std::strchr("()<>[]{}/%", ch) != nullptr; }

bool PdfIsRegular(int ch) { return ch != EOF && !PdfIsWhite(ch) && !PdfIsDelimiter(ch); }

void PdfSkipWhite(CPdfSource& source) {
    for (;;) {
        int ch = source.Get();
        // The line end that closes a comment is itself white space, so the loop simply goes on
        // after it.
        if (ch == '%') {
            do ch = source.Get();
            while (ch != EOF && ch != '\n' && ch != '\r');
        }
        if (ch == EOF) return;
        if (!PdfIsWhite(ch)) {
            source.Unget(ch);
            return;
        }
    }
}

// The character that ends the token goes back to the source. The result is empty at a delimiter or
// the end.
std::string PdfReadToken(CPdfSource& source) {
    std::string token;
    while (token.size() < kMaxTokenLength) {
        const int ch = source.Get();
        if (!PdfIsRegular(ch)) {
            source.Unget(ch);
            break;
        }
        token += char(ch);
    }
    return token;
}

bool PdfReadKeyword(CPdfSource& source, const char* keyword) {
    PdfSkipWhite(source);
    // The token is consumed even when it differs from the keyword.
    return PdfReadToken(source) == keyword;
}

bool PdfParseUnsigned(const std::string& token, int64_t& value) {
    // The digit test keeps out a minus sign, which from_chars would accept.
    if (token.empty() || token[0] < '0' || token[0] > '9') return false;
    const char* end = token.data() + token.size();
    auto [ptr, error] = std::from_chars(token.data(), end, value);
    // Overflow and trailing characters fail. "12a" still writes 12 to value, so it counts only
    // after true.
    return error == std::errc() && ptr == end;
}

bool PdfReadUnsigned(CPdfSource& source, int64_t& value) {
    PdfSkipWhite(source);
    return PdfParseUnsigned(PdfReadToken(source), value);
}
