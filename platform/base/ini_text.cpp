/*
 * Converts names and values between their plain form and a form that fits on one line of a
 * settings file. Escape does the work for the three writers, which differ only in the characters
 * that would be misread in their place on the line. Unescape serves all three, so each escape
 * written here must be one it knows.
 */
#include "platform/base/ini_text.h"

#include "platform/base/cstring.h"

namespace ini_text {
namespace {

const char kHex[] = "0123456789ABCDEF";

// Writes exactly two digits, as Unescape requires; a space becomes \x20.
void AppendHex(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an unsigned char so that bytes from 0x80 up, as in UTF-8 text, do not count as negative
// and pass unescaped.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Escapes what the line format cannot hold: backslash, control characters, the characters in
// `special`, and white space at either end (readers trim it).
std::string Escape(std::string_view text, std::string_view special, bool escapeLeadingSemicolon) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // In a text of one character that character is at both ends. A tab at an end skips the \t
        // branch below and is written as \x09.
        bool atEdge = i == 0 || i + 1 == text.size();
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t' && !atEdge) {
            out += "\\t";
        } else if (IsControl(c) || special.find(char(c)) != std::string_view::npos ||
                   (atEdge && c == ' ') || (i == 0 && escapeLeadingSemicolon && (c == ';' || c == '#'))) {
            AppendHex(out, c);
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

std::string EscapeSection(std::string_view name) { return Escape(name, "[]", false); }
// A key starts its line, so a leading ';' or '#' would turn it into a comment and a '[' into a
// header. Section names follow a '[' and values follow '=', so they need no such rule.
std::string EscapeKey(std::string_view key) { return Escape(key, "=[]", true); }
std::string EscapeValue(std::string_view value) { return Escape(value, "", false); }

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the very end has nothing to combine with and is kept.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char next = text[i + 1];
        switch (next) {
            case '\\': out += '\\'; ++i; break;
            case 'n': out += '\n'; ++i; break;
            case 'r': out += '\r'; ++i; break;
            case 't': out += '\t'; ++i; break;
            case 'x': {
                // "\x41" gives 4 * 16 + 1 = 65, the letter A, and i skips the three characters
                // after the backslash. If either digit is missing or invalid, only the backslash
                // is output here, and the loop then copies the x and what follows as ordinary
                // text.
                int hi = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                int lo = i + 3 < text.size() ? HexDigit(text[i + 3]) : -1;
                if (hi >= 0 && lo >= 0) {
                    out += char(hi * 16 + lo);
                    i += 3;
                } else {
                    out += c;
                }
                break;
            }
            // i is not advanced past the next character, so the following round copies it and "\D"
            // stays "\D".
            default: out += c; break;
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return EqualsNoCaseAscii(a, b); }

}  // namespace ini_text
