// The PDF object model and its parser.
#include "postscript/pdf_object.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "postscript/pdf_lexer.h"
#include "postscript/ps_parse_error.h"

namespace {

// Turns PDF text into CPdfObject values by recursive descent. ParseIndirect reads the two leading
// numbers and hands the body to Parse, which looks at the first character and passes control to
// the reader for that kind of value. Array items and dictionary values come back through
// ParseValue, which also recognises references. The readers fill the members that belong to
// m_type, and the accessors check m_type before giving one out. Parse and ParseValue begin with
// Reset, so an object can be reused, but anything set on it beforehand is lost.
bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Gives -1 for whatever is no hex digit, the end of the source included, so callers need a single
// test. For 'b' the result is 98 - 97 + 10 = 11.
int HexValue(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

CPdfObjectId MakeId(int64_t number, int64_t generation) {
    // Tested before narrowing: 4294967297 would otherwise become object 1. There is no test for
    // negative values because the callers pass results of PdfReadUnsigned, which takes digits
    // only.
    if (number > std::numeric_limits<int32_t>::max() || generation > std::numeric_limits<int32_t>::max()) {
        throw kPsParsePdfObject;
    }
    return CPdfObjectId{int32_t(number), int32_t(generation)};
}

}  // namespace

CPdfObject::CPdfObject() = default;
CPdfObject::~CPdfObject() = default;

bool CPdfObject::GetBoolean(bool& value) const {
    if (m_type != kBoolean) return false;
    value = m_boolean;
    return true;
}

bool CPdfObject::GetNumber(double& value) const {
    if (m_type != kNumber) return false;
    value = m_number;
    return true;
}

// "7" passes and "7.0" does not, though GetNumber gives 7 for both.
bool CPdfObject::GetInteger(int64_t& value) const {
    if (m_type != kNumber || !m_isInteger) return false;
    value = m_integer;
    return true;
}

bool CPdfObject::GetString(CString& text) const {
    if (m_type != kString) return false;
    text = m_text;
    return true;
}

bool CPdfObject::GetName(CString& text) const {
    if (m_type != kName) return false;
    text = m_text;
    return true;
}

// The pointer holds until the object is reset, parsed again or destroyed.
CPdfDict* CPdfObject::GetDict() const { return m_type == kDictionary ? m_dict.get() : nullptr; }

const CPdfArray* CPdfObject::GetArray() const { return m_type == kArray ? m_array.get() : nullptr; }

bool CPdfObject::GetReference(CPdfObjectId& id) const {
    // The type decides, not the id: an object read with its "n g obj" header carries an m_id too.
    if (m_type != kReference) return false;
    id = m_id;
    return true;
}

std::unique_ptr<CPdfArray> CPdfObject::DetachArray() {
    if (m_type != kArray) return nullptr;
    // The array has to be moved out before Reset, which would delete it.
    std::unique_ptr<CPdfArray> array = std::move(m_array);
    Reset();
    return array;
}

bool CPdfObject::GetRect(CDblRect& rect) const {
    const CPdfArray* array = GetArray();
    if (!array || array->GetSize() != 4) return false;
    // The numbers gather here first, so rect stays untouched on failure. Items are not resolved: a
    // reference among the four makes the result false.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!array->GetAt(i).GetNumber(v[i])) return false;
    }
    rect.Set(v[0], v[1], v[2], v[3]);
    return true;
}

void CPdfObject::Reset() {
    m_type = kNull;
    m_boolean = false;
    m_isInteger = false;
    m_number = 0;
    m_integer = 0;
    m_text.Empty();
    m_array.reset();
    m_dict.reset();
    m_id = CPdfObjectId();
    m_streamOffset = -1;
}

void CPdfObject::ParseIndirect(CPdfSource& source) {
    Reset();
    int64_t number, generation;
    if (!PdfReadUnsigned(source, number) || !PdfReadUnsigned(source, generation)) throw kPsParsePdfObject;
    PdfSkipWhite(source);
    const std::string keyword = PdfReadToken(source);
    // Made before the body is parsed, so an id out of range fails early.
    const CPdfObjectId id = MakeId(number, generation);
    if (keyword == "R") {
        m_type = kReference;
    } else if (keyword == "obj") {
        ParseBodyAndEnd(source);
    } else {
        throw kPsParsePdfObject;
    }
    // Set last, because the Parse inside ParseBodyAndEnd resets the object and would wipe an id
    // stored earlier.
    m_id = id;
}

void CPdfObject::ParseBodyAndEnd(CPdfSource& source) {
    Parse(source, 0);
    PdfSkipWhite(source);
    const std::string keyword = PdfReadToken(source);
    if (keyword == "endobj") return;
    // Stream data may follow a dictionary only; after any other value "stream" is an error, like
    // any unknown word.
    if (keyword != "stream" || m_type != kDictionary) throw kPsParsePdfObject;
    // The data starts after the line end that follows "stream" (CR LF or LF; a lone CR is taken too).
    int ch = source.Get();
    if (ch == '\r') {
        ch = source.Get();
        if (ch != '\n') source.Unget(ch);
    } else if (ch != '\n') {
        source.Unget(ch);
    }
    m_streamOffset = source.Tell();
}

void CPdfObject::ParseValue(CPdfSource& source, int depth) {
    Reset();
    PdfSkipWhite(source);
    if (IsDigit(source.Peek())) {
        // Telling a reference from a number takes up to three tokens, so the start is kept for
        // going back. In "[12 0 7]" the third token is not "R"; the source returns to "12", which
        // is read alone, and "0" is tried next in the same way.
        const int64_t start = source.Tell();
        int64_t number, generation;
        if (PdfReadUnsigned(source, number) && PdfReadUnsigned(source, generation) && PdfReadKeyword(source, "R")) {
            m_id = MakeId(number, generation);
            m_type = kReference;
            return;
        }
        if (!source.Seek(start)) throw kPsParseFileError;
    }
    Parse(source, depth);
}

void CPdfObject::Parse(CPdfSource& source, int depth) {
    Reset();
    PdfSkipWhite(source);
    const int ch = source.Get();
    switch (ch) {
    case '(': ParseLiteralString(source); return;
    case '/': ParseName(source); return;
    case '[': ParseArray(source, depth); return;
    case '<':
        // One more character separates "<<", a dictionary, from "<", a hex string.
        if (source.Peek() == '<') {
            source.Get();
            ParseDictionary(source, depth);
        } else {
            ParseHexString(source);
        }
        return;
    default: break;
    }
    // Numbers and keywords have no opening mark to drop, so their first character goes back for
    // PdfReadToken to find.
    source.Unget(ch);
    if (ch == '+' || ch == '-' || ch == '.' || IsDigit(ch)) {
        ParseNumber(source);
    } else if (PdfIsRegular(ch)) {
        ParseKeyword(source);
    } else {
        throw kPsParsePdfObject;
    }
}

// Sign, digits, an optional point with more digits; at least one digit. No exponent.
void CPdfObject::ParseNumber(CPdfSource& source) {
    const std::string token = PdfReadToken(source);
    // A regular character still waiting means the token was cut at its length limit; its first
    // part must not pass as a whole number.
    if (PdfIsRegular(source.Peek())) throw kPsParsePdfNumber;
    size_t i = 0;
    // The token has at least one character here, since Parse has just put one back.
    const bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-') ++i;
    const size_t digitsStart = i;
    size_t digits = 0;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
    // Taken before the point is looked at, so "4." counts as a real number.
    const bool integer = i == token.size();
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
    }
    // Refuses "-", "." and "+." for want of a digit, and "1e5" or "1.2.3" for what is left over.
    if (digits == 0 || i != token.size()) throw kPsParsePdfNumber;

    // The sign is left out because from_chars takes no "+"; it is applied to the result instead.
    const char* first = token.data() + digitsStart;
    const char* last = token.data() + token.size();
    int64_t whole = 0;
    // Digits beyond 64 bits fall through to the double branch: 9223372036854775808 is still a
    // number, but GetInteger refuses it.
    if (integer && std::from_chars(first, last, whole).ec == std::errc()) {
        m_isInteger = true;
        m_integer = negative ? -whole : whole;
        m_number = double(m_integer);
    } else {
        double value = 0;
        auto [ptr, error] = std::from_chars(first, last, value);
        // Also fails when the conversion stops early or the value is too large for a double.
        if (error != std::errc() || ptr != last || !std::isfinite(value)) throw kPsParsePdfNumber;
        m_number = negative ? -value : value;
    }
    m_type = kNumber;
}

void CPdfObject::ParseKeyword(CPdfSource& source) {
    const std::string token = PdfReadToken(source);
    if (token == "true" || token == "false") {
        m_boolean = token == "true";
        m_type = kBoolean;
    } else if (token == "null") {
        m_type = kNull;
    } else {
        // The first letter picks the code: "tru" fails as a boolean, "nul" as an object.
        throw (token[0] == 't' || token[0] == 'f') ? kPsParsePdfBoolean : kPsParsePdfObject;
    }
}

// After "(": balanced parentheses nest; a backslash keeps the next byte with it, so "\)" and "\\"
// stand as they are.
void CPdfObject::ParseLiteralString(CPdfSource& source) {
    std::string text;
    // Counts the open parentheses, the one already taken included. In "a(b)c)" it goes 1, 2, 1, 0
    // and the text is "a(b)c"; the last ")" is not stored.
    int level = 1;
    for (;;) {
        int ch = source.Get();
        if (ch == EOF) throw kPsParsePdfString;
        if (ch == '\\') {
            text += '\\';
            // The byte after a backslash skips the parenthesis tests below, so an escaped ")"
            // cannot close the string.
            ch = source.Get();
            if (ch == EOF) throw kPsParsePdfString;
        } else if (ch == '(') {
            ++level;
        } else if (ch == ')' && --level == 0) {
            break;
        }
        text += char(ch);
    }
    m_text = CString(std::move(text));
    m_type = kString;
}

// After "<": hex digits up to ">", white space between them dropped.
void CPdfObject::ParseHexString(CPdfSource& source) {
    std::string text;
    for (;;) {
        const int ch = source.Get();
        if (ch == '>') break;
        if (PdfIsWhite(ch)) continue;
        // The end of the source gives -1 here as well, which is what stops an unclosed string.
        if (HexValue(ch) < 0) throw kPsParsePdfString;
        text += char(ch);
    }
    m_text = CString(std::move(text));
    m_type = kString;
}

// After "/": regular characters, "#xx" decoded; a "#" without two hex digits, or a NUL, is malformed.
void CPdfObject::ParseName(CPdfSource& source) {
    std::string text = "/";
    for (;;) {
        int ch = source.Get();
        if (!PdfIsRegular(ch)) {
            source.Unget(ch);
            break;
        }
        if (ch == '#') {
            const int high = HexValue(source.Get());
            // The second digit is not read when the first is bad. "#2F" gives 2 * 16 + 15 = 47, a
            // slash inside the name that does not end it.
            const int low = high < 0 ? -1 : HexValue(source.Get());
            if (low < 0 || (high == 0 && low == 0)) throw kPsParsePdfName;
            ch = high * 16 + low;
        }
        text += char(ch);
    }
    m_text = CString(std::move(text));
    m_type = kName;
}

// After "[".
void CPdfObject::ParseArray(CPdfSource& source, int depth) {
    // The outermost container has depth 0, so 100 levels pass and the next one throws. This bounds
    // the recursion on hostile nesting.
    if (depth >= kMaxNesting) throw kPsParsePdfArray;
    // Held locally until "]" is found; a throw from an item frees it and all items read so far.
    auto array = std::make_unique<CPdfArray>();
    for (;;) {
        PdfSkipWhite(source);
        const int ch = source.Peek();
        if (ch == ']') {
            source.Get();
            break;
        }
        if (ch == EOF) throw kPsParsePdfArray;
        auto item = std::make_unique<CPdfObject>();
        item->ParseValue(source, depth + 1);
        array->Add(std::move(item));
    }
    m_array = std::move(array);
    m_type = kArray;
}

// After "<<".
void CPdfObject::ParseDictionary(CPdfSource& source, int depth) {
    if (depth >= kMaxNesting) throw kPsParsePdfDictionary;
    auto dict = std::make_unique<CPdfDict>();
    for (;;) {
        PdfSkipWhite(source);
        int ch = source.Get();
        if (ch == '>') {
            if (source.Get() != '>') throw kPsParsePdfDictionary;
            break;
        }
        if (ch == EOF) throw kPsParsePdfDictionary;
        if (ch != '/') throw kPsParsePdfName;
        // A temporary object serves as the key, as ParseName writes its result to members; the
        // slash is already consumed, and ParseName puts it back into the text.
        CPdfObject key;
        key.ParseName(source);
        auto value = std::make_unique<CPdfObject>();
        value->ParseValue(source, depth + 1);
        dict->SetAt(key.m_text, std::move(value));
    }
    m_dict = std::move(dict);
    m_type = kDictionary;
}

// The key needs its slash, as in "/Type". A value written as null is stored like others, so it
// gives an object of type kNull, not a null pointer.
const CPdfObject* CPdfDict::Lookup(const char* key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second.get();
}

std::unique_ptr<CPdfObject> CPdfDict::RemoveKey(const char* key) {
    auto it = m_map.find(key);
    if (it == m_map.end()) return nullptr;
    // Moved out before the erase, which would destroy the value with its entry.
    std::unique_ptr<CPdfObject> value = std::move(it->second);
    m_map.erase(it);
    return value;
}
