/*
 * Checks the parser of single PDF objects by turning text into a CPdfObject and the object back
 * into a short description. ParseValue feeds text to the parser and returns either what Describe
 * prints or the error code, which lets one table hold good and bad input side by side. The
 * remaining tests cover the nesting limit, indirect objects with their streams, the typed
 * accessors with the transfer of ownership, and the lexer's handling of delimiters and overlong
 * digit runs.
 */
#include "postscript/pdf_object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "postscript/pdf_lexer.h"
#include "postscript/ps_parse_error.h"

namespace {

// One line per object: "i:12", "r:0.5", "s:text", "n:/Name", "R:12 0", "[a b]", "<</K v>>".
std::string Describe(const CPdfObject& object) {
    CString text;
    double number;
    int64_t integer;
    bool flag;
    CPdfObjectId id;
    // Integers are asked for first so that they print exactly: 9007199254740993 is 2^53 + 1, which
    // a double cannot hold.
    if (object.GetInteger(integer)) return "i:" + std::to_string(integer);
    if (object.GetNumber(number)) {
        char buffer[32];
        // %g drops trailing zeros, so "4." prints as "r:4"; the prefix still tells it from the
        // integer 4.
        std::snprintf(buffer, sizeof buffer, "r:%g", number);
        return buffer;
    }
    if (object.GetBoolean(flag)) return flag ? "true" : "false";
    if (object.GetString(text)) return "s:" + text.str();
    if (object.GetName(text)) return "n:" + text.str();
    if (object.GetReference(id)) return "R:" + std::to_string(id.number) + " " + std::to_string(id.generation);
    if (const CPdfArray* array = object.GetArray()) {
        std::string out = "[";
        // Nested values describe themselves through the same function, so one string shows the
        // whole tree.
        for (int i = 0; i < array->GetSize(); ++i) out += (i ? " " : "") + Describe(array->GetAt(i));
        return out + "]";
    }
    if (const CPdfDict* dict = object.GetDict()) {
        std::string out = "<<";
        // A length above 2 means an entry already follows "<<". The entries come in the order of
        // the map and not of the text, so /Kids prints before /Type.
        for (const auto& [key, value] : dict->GetMap()) out += (out.size() > 2 ? " " : "") + key + " " + Describe(*value);
        return out + ">>";
    }
    return "null";
}

// The value read as an array item or dictionary value would be, or "error N".
std::string ParseValue(const std::string& text) {
    CPdfMemorySource source(text);
    CPdfObject object;
    try {
        object.ParseValue(source);
    } catch (PsParseError code) {
        // A failed parse must leave no half-built value behind.
        EXPECT_EQ(object.GetType(), CPdfObject::kNull) << text;
        return "error " + std::to_string(code);
    }
    return Describe(object);
}

// The codes tell what was being read: 408 a number, 409 a string, 410 a name, 411 an array, 412 a
// dictionary. The innermost failure wins, so "[1 (x]" gives 409 for the open string and not 411.
// In "[1 2 3 R]" the guess that 1 starts a reference fails at the 3; the 2 is given back and then
// read as the start of "2 3 R".
TEST(PdfObject, ValuesFollowThePdfSyntax) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // numbers: exact integers, reals, signs and a leading point
        {"612", "i:612"},
        {"+3", "i:3"},
        {"-2.5", "r:-2.5"},
        {".5", "r:0.5"},
        {"-.5", "r:-0.5"},
        {"4.", "r:4"},
        {"16777217", "i:16777217"},
        {"9007199254740993", "i:9007199254740993"},
        {"-", "error 408"},
        {"1.2.3", "error 408"},
        {"12abc", "error 408"},
        // keywords stand alone
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {"trueish", "error 407"},
        {"nul", "error 413"},
        {"obj", "error 413"},
        // literal strings keep their bytes; parentheses nest; a backslash keeps the next byte
        {"(a\\)b)", "s:a\\)b"},
        {"(x(y)z)", "s:x(y)z"},
        {"(a\\\\)", "s:a\\\\"},
        {"(a(b\\)c)d)", "s:a(b\\)c)d"},
        {"()", "s:"},
        {"(abc", "error 409"},
        {"(x(y)", "error 409"},
        // hex strings: digits kept, white space between them allowed
        {"<48 65\n6C>", "s:48656C"},
        {"<>", "s:"},
        {"<48 6G>", "error 409"},
        {"<4865", "error 409"},
        // names: "#xx" decoded, ended by white space and delimiters
        {"/A#20B", "n:/A B"},
        {"/Type/Page", "n:/Type"},
        {"/", "n:/"},
        {"/A#2G", "error 410"},
        {"/A#00", "error 410"},
        // references and the numbers the reference guess gives back
        {"12 0 R", "R:12 0"},
        {"[0 0 612 792]", "[i:0 i:0 i:612 i:792]"},
        {"[1 0 R 2 0 R]", "[R:1 0 R:2 0]"},
        {"[1 2 3 R]", "[i:1 R:2 3]"},
        {"[1 0 % comment\n R]", "[R:1 0]"},
        {"[1 0 Rx]", "error 413"},
        // containers
        {"<</Type/Page/Kids[1 0 R]>>", "<</Kids [R:1 0] /Type n:/Page>>"},
        {"<< /A 1 % a comment line\n /B (%not a comment) >>", "<</A i:1 /B s:%not a comment>>"},
        {"<< /A 1 /A 2 >>", "<</A i:2>>"},
        {"<< /A [<< /B [] >>] >>", "<</A [<</B []>>]>>"},
        {"[1 2", "error 411"},
        {"[1 (x]", "error 409"},
        {"<< /A 1", "error 412"},
        {"<< /A 1 >", "error 412"},
        {"<< 1 2 >>", "error 410"},
        {"<< /A 1 /B >>", "error 413"},
        {")", "error 413"},
        {"% only a comment", "error 413"},
        {"", "error 413"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseValue(c.text), c.expected) << c.text;
}

// The limit itself is still accepted and one level more is refused, with the code of the container
// that went too deep.
TEST(PdfObject, NestingHasALimit) {
    const int limit = CPdfObject::kMaxNesting;
    auto arrays = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    // Depth 2 gives "<</A <</A 1>>>>": two closing brackets for each level.
    auto dicts = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<</A ";
        return text + "1" + std::string(size_t(depth) * 2, '>');
    };
    // Comparing the start is enough, because a refusal would begin with "error".
    EXPECT_EQ(ParseValue(arrays(limit)).substr(0, 2), "[[");
    EXPECT_EQ(ParseValue(arrays(limit + 1)), "error 411");
    EXPECT_EQ(ParseValue(dicts(limit)).substr(0, 5), "<</A ");
    EXPECT_EQ(ParseValue(dicts(limit + 1)), "error 412");
    // Without a limit, a parser that recurses at each bracket could exhaust the stack here; it has
    // to give up long before the end of the text.
    EXPECT_EQ(ParseValue(std::string(100000, '[')), "error 411");
}

TEST(PdfObject, IndirectObjects) {
    {
        CPdfMemorySource source("12 0 obj\n<< /Type /Catalog >>\nendobj\n");
        CPdfObject object;
        object.ParseIndirect(source);
        EXPECT_EQ(Describe(object), "<</Type n:/Catalog>>");
        EXPECT_EQ(object.GetId().number, 12);
        EXPECT_EQ(object.GetId().generation, 0);
        // -1 means that no stream follows the object.
        EXPECT_EQ(object.GetStreamOffset(), -1);
    }
    {
        const std::string text = "5 1 obj << /Length 3 >> stream\r\nabc\nendstream endobj";
        CPdfMemorySource source(text);
        CPdfObject object;
        object.ParseIndirect(source);
        // The offset points at the first data byte, past both the CR and the LF after the keyword.
        EXPECT_EQ(object.GetStreamOffset(), int64_t(text.find("abc")));
        EXPECT_EQ(object.GetId().generation, 1);
    }
    // A wrong frame around the value gives 413: a missing "endobj", a stream after something other
    // than a dictionary, a missing generation, or a number that is too large.
    const struct {
        const char* text;
        int code;
    } failures[] = {
        {"12 0 obj << >>", 413},
        {"12 0 obj << >> end", 413},
        {"12 0 obj (a) stream\n", 413},
        {"12 0 ob << >> endobj", 413},
        {"12 obj << >> endobj", 413},
        {"99999999999 0 obj 1 endobj", 413},
        {"12 0 obj << /A >> endobj", 413},
    };
    for (const auto& f : failures) {
        CPdfMemorySource source(f.text);
        CPdfObject object;
        try {
            object.ParseIndirect(source);
            // Reached when the parser accepted the text, which would otherwise pass unnoticed.
            ADD_FAILURE() << f.text;
        } catch (PsParseError code) {
            EXPECT_EQ(code, f.code) << f.text;
        }
    }
}

TEST(PdfObject, Accessors) {
    CPdfMemorySource source("<< /Box [0 0 612.5 792] /Three [1 2 3] /Mixed [1 2 (3) 4] /Kids [1 0 R] >>");
    CPdfObject object;
    object.Parse(source);
    CPdfDict* dict = object.GetDict();
    ASSERT_NE(dict, nullptr);
    CDblRect box;
    // Integers and reals may be mixed in one box, but it needs exactly four items, and all of them
    // numbers.
    EXPECT_TRUE(dict->Lookup("/Box")->GetRect(box));
    EXPECT_EQ(box, CDblRect(0, 0, 612.5, 792));
    EXPECT_FALSE(dict->Lookup("/Three")->GetRect(box));
    EXPECT_FALSE(dict->Lookup("/Mixed")->GetRect(box));
    int64_t integer;
    double number;
    // Asking for the wrong type returns false instead of throwing.
    EXPECT_FALSE(dict->Lookup("/Box")->GetNumber(number));
    CPdfMemorySource real("612.0");
    CPdfObject value;
    value.Parse(real);
    // A decimal point makes a real, even when the value is whole.
    EXPECT_FALSE(value.GetInteger(integer));
    EXPECT_TRUE(value.GetNumber(number));

    // The key leaves the dictionary and the caller owns the value, so the later Reset of object
    // does not touch it.
    std::unique_ptr<CPdfObject> kids = dict->RemoveKey("/Kids");
    ASSERT_TRUE(kids);
    EXPECT_EQ(dict->Lookup("/Kids"), nullptr);
    // The array moves out and its holder turns into null, which is why a second call has nothing
    // to give.
    std::unique_ptr<CPdfArray> array = kids->DetachArray();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->GetSize(), 1);
    EXPECT_EQ(kids->GetType(), CPdfObject::kNull);
    EXPECT_FALSE(kids->DetachArray());
    // dict is a plain pointer obtained from object, so nothing below may use it.
    object.Reset();
    EXPECT_EQ(object.GetType(), CPdfObject::kNull);
    EXPECT_FALSE(object.GetId().IsSet());
}

TEST(PdfLexer, TokensStopAtDelimitersAndLongRuns) {
    CPdfMemorySource source("  % comment\r\n  startxref/Name");
    // Comments and blanks before the keyword are skipped, and the delimiter that ends it stays in
    // the source.
    EXPECT_TRUE(PdfReadKeyword(source, "startxref"));
    EXPECT_EQ(source.Peek(), '/');
    const std::string digits(300, '7');
    CPdfMemorySource longRun(digits);
    int64_t value;
    // 300 digits do not fit an int64_t, and the reader reports that instead of returning a wrapped
    // value.
    EXPECT_FALSE(PdfReadUnsigned(longRun, value));
    EXPECT_EQ(ParseValue(digits), "error 408");
}

}  // namespace
