// DSC token and list readers and the C-locale number readers.
#include "postscript/dsc_token.h"

#include "postscript/dsc_list_index.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Cuts DSC comment values into tokens, numbers and lists without changing the text. ReadPsToken is
// the base: the value, list and feature readers call it again and again, each time from the
// position it returned last. The signed and floating readers share ScanNumber, which writes its
// result only on success, so callers can preset a default.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The span a number may occupy, after an optional plus sign that from_chars does not take.
const char* NumberStart(const char* text, const char** last) {
    const char* p = SkipDscSpace(text);
    // A plus is dropped only when no second sign follows; "+5" reads as 5, while "+-5" keeps its
    // plus and fails instead of reading as -5.
    if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
    const char* q = p;
    while (IsNumberChar(*q)) ++q;
    *last = q;
    return p;
}

template <typename T>
const char* ScanNumber(const char* text, T& value) {
    const char* last = nullptr;
    const char* first = NumberStart(text, &last);
    T parsed{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(first, last, parsed, std::chars_format::general);
    else
        r = std::from_chars(first, last, parsed, 10);
    // Parsing may stop inside the span: "12.5" read as an integer gives 12 and the position of
    // ".5".
    if (r.ec != std::errc() || r.ptr == first) return nullptr;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(parsed)) return nullptr;
    value = parsed;
    return r.ptr;
}

bool StartsWithNoCase(const char* text, const char* word) {
    const char* p = SkipDscSpace(text);
    size_t n = std::strlen(word);
    // The length check keeps the view inside the text. Only the start is compared, so whatever
    // follows the word does not matter.
    return std::strlen(p) >= n && EqualsNoCaseAscii(std::string_view(p, n), word);
}

}  // namespace

const char* SkipDscSpace(const char* text) {
    while (IsDscSpace(*text)) ++text;
    return text;
}

const char* ScanFloat(const char* text, float& value) { return ScanNumber(text, value); }
const char* ScanDouble(const char* text, double& value) { return ScanNumber(text, value); }
const char* ScanInt(const char* text, int32_t& value) { return ScanNumber(text, value); }
const char* ScanInt64(const char* text, int64_t& value) { return ScanNumber(text, value); }

const char* ScanUInt32(const char* text, uint32_t& value) {
    // No white space is skipped here, so text must already stand on the first digit. 4294967296
    // overflows and gives null.
    const char* last = text;
    while (*last >= '0' && *last <= '9') ++last;
    uint32_t parsed = 0;
    auto r = std::from_chars(text, last, parsed, 10);
    if (r.ec != std::errc() || r.ptr == text) return nullptr;
    value = parsed;
    return r.ptr;
}

const char* ReadPsToken(const char* text, CString& token) {
    const char* p = text;
    while (IsDscSpace(*p) || *p == '"') ++p;
    if (*p != '(') {
        const char* start = p;
        while (*p && !IsDscSpace(*p)) ++p;
        token = CString(start, int(p - start));
        return p;
    }
    p = SkipDscSpace(p + 1);
    const char* start = p;
    // Counts open parentheses: "(a (b) c) d" goes 1, 2, 1, 0 and yields "a (b) c", with the
    // position behind the outer parenthesis.
    int level = 1;
    while (*p) {
        if (*p == '\\') {
            // The character after a backslash is stepped over, so an escaped parenthesis does not
            // change the level; a backslash at the very end stops the loop on the terminator.
            if (!*++p) break;
        } else if (*p == '(') {
            ++level;
        } else if (*p == ')' && --level == 0) {
            break;
        }
        ++p;
    }
    token = CString(start, int(p - start));
    token.TrimRight();
    // An unclosed string runs to the end of the text, and the terminator must not be passed.
    return *p ? p + 1 : p;
}

CString ReadDscValue(const char* text, const char* separator) {
    const char* p = SkipDscSpace(text);
    CString value;
    if (*p == '(') {
        p = ReadPsToken(p, value);
        if (!separator) return value;
        // With the separator ", " the text "(a) (b)" gives "a, b"; empty strings add no separator.
        while (*p) {
            CString token;
            const char* next = ReadPsToken(p, token);
            if (next == p) break;
            if (!token.IsEmpty()) value += CString(separator) + token;
            p = next;
        }
        return value;
    }
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    value = CString(p, int(end - p));
    value.TrimRight();
    return value;
}

void ReadStringList(CDscStringList& list, const char* text, CDscListIndex* index) {
    CDscListIndex local;
    CDscListIndex& unique = index ? *index : local;
    const char* p = text;
    // Each read from a non-empty rest moves forward by at least one character, so the loop ends at
    // the terminator.
    while (*p) {
        CString token;
        const char* next = ReadPsToken(p, token);
        unique.AddUnique(list, token);
        if (next == p) break;
        p = next;
    }
}

void ReadResourceList(CDscResourceList& list, const char* text, CDscListIndex* index) {
    CDscListIndex local;
    CDscListIndex& unique = index ? *index : local;
    const char* p = text;
    while (*p) {
        CDscResource resource;
        // Each round takes three tokens, so an entry lacking its version or revision takes them
        // from the next entry.
        const char* next = resource.Parse(p);
        unique.AddUnique(list, resource);
        if (next == p) break;
        p = next;
    }
}

void ReadMediaList(CDscMediaList& list, const char* text) {
    const char* p = text;
    while (*p) {
        CDscMedia media;
        const char* start = p;
        CString token;
        // Two parallel tables over the six token positions: where strings holds null, numbers
        // holds the target.
        CString* strings[] = {&media.m_name, nullptr, nullptr, nullptr, &media.m_color, &media.m_type};
        double* numbers[] = {nullptr, &media.m_width, &media.m_height, &media.m_weight, nullptr, nullptr};
        for (int i = 0; i < 6; ++i) {
            p = ReadPsToken(p, token);
            // An empty string "()" stands in for an omitted value and leaves the default, while
            // the later fields keep their positions.
            if (token.IsEmpty()) continue;
            if (strings[i])
                *strings[i] = token;
            else
                ScanDouble(token, *numbers[i]);
        }
        // An entry without a name is dropped, which also covers the empty round caused by trailing
        // white space.
        if (!media.m_name.IsEmpty()) list.push_back(media);
        if (p == start) break;
    }
}

void ReadFeature(CDscFeatureMap& map, const char* text) {
    CString key, value;
    const char* p = ReadPsToken(text, key);
    ReadPsToken(p, value);
    // A repeated key takes the last value; a key without a value is stored with an empty one.
    if (!key.IsEmpty()) map[key] = value;
}

bool IsAtend(const char* text) { return StartsWithNoCase(text, "(atend)"); }
bool IsPortrait(const char* text) { return StartsWithNoCase(text, "Portrait"); }
bool IsLandscape(const char* text) { return StartsWithNoCase(text, "Landscape"); }
