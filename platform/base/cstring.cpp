/*
 * Carries out the string operations on the single std::string inside CString, counting in bytes.
 * Positions and counts out of range are clamped, answered with -1 or ignored instead of throwing,
 * and a null text argument to the comparing and editing methods acts as empty text. Case folding
 * handles only A to Z, so it does not depend on the locale and leaves the bytes of multi-byte
 * UTF-8 characters alone. Format and FormatString both pass their arguments to FormatV, which does
 * the printing.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Bytes are folded to lower case and compared as unsigned, so non-ASCII bytes sort after ASCII
// ones. When one text is a prefix of the other the shorter comes first: "Key" against "KEYS" gives
// -1.
int CompareNoCaseAscii(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCaseAscii(a, b) == 0;
}

int CString::Compare(const char* other) const {
    int r = m_text.compare(other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const { return CompareNoCaseAscii(m_text, other ? other : ""); }

CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, 0, GetLength())));
}

CString CString::Right(int count) const {
    int n = Clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // The start must be clamped before the count, whose upper limit depends on it. With 5 bytes,
    // Mid(3, 10) becomes start 3, count 2, and Mid(8, 1) becomes start 5, count 0, an empty
    // string.
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(first, count));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    size_t pos = m_text.find(ch, start);
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::Find(const char* sub, int start) const {
    // Unlike the character search, a start equal to the length is allowed; only an empty sub can
    // match there.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t pos = m_text.find(sub, start);
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::ReverseFind(char ch) const {
    size_t pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::FindOneOf(const char* chars) const {
    size_t pos = m_text.find_first_of(chars ? chars : "");
    return pos == std::string::npos ? -1 : int(pos);
}

void CString::MakeUpper() { for (char& c : m_text) c = AsciiUpper(c); }
void CString::MakeLower() { for (char& c : m_text) c = AsciiLower(c); }
void CString::MakeReverse() { std::reverse(m_text.begin(), m_text.end()); }

void CString::TrimLeft() {
    size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i])) ++i;
    m_text.erase(0, i);
}

void CString::TrimRight() {
    size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1])) --n;
    m_text.resize(n);
}

void CString::TrimLeft(const char* chars) {
    // An empty set trims nothing, since the first byte is already outside it. No position found
    // means that every byte belongs to the set, and the whole text goes.
    size_t pos = m_text.find_first_not_of(chars ? chars : "");
    m_text.erase(0, pos == std::string::npos ? m_text.size() : pos);
}

void CString::TrimRight(const char* chars) {
    size_t pos = m_text.find_last_not_of(chars ? chars : "");
    m_text.resize(pos == std::string::npos ? 0 : pos + 1);
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (char& c : m_text)
        if (c == from) { c = to; ++count; }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    // An empty target would match at every position, so the loop below would not end.
    if (!from || !*from) return 0;
    std::string target(from), replacement(to ? to : "");
    int count = 0;
    // Continues behind the replacement, so inserted text is not searched again: replacing "a" with
    // "aa" in "aba" gives "aabaa" and returns 2.
    for (size_t pos = m_text.find(target); pos != std::string::npos;
         pos = m_text.find(target, pos + replacement.size())) {
        m_text.replace(pos, target.size(), replacement);
        ++count;
    }
    return count;
}

int CString::Remove(char ch) {
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return int(before - m_text.size());
}

int CString::Insert(int index, const char* text) {
    m_text.insert(Clamp(index, 0, GetLength()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    // A count reaching past the end deletes up to the end, because erase limits it itself.
    if (index >= 0 && index < GetLength() && count > 0) m_text.erase(index, count);
    return GetLength();
}

// Prints twice: once without a buffer to learn the length, once for real. The first pass needs its
// own copy because vsnprintf uses up a va_list. Printing into a separate buffer keeps arguments
// that point into this string's own text valid until the final assign. A formatting error leaves
// the string empty.
void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) { m_text.clear(); return; }
    std::vector<char> buffer(size_t(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), size_t(needed));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

CString FormatString(const char* format, ...) {
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}
