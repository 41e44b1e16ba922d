/*
 * Checks what the PDF reader finds in whole files and which code it gives for damaged ones. Small
 * object tables are turned into bytes by PdfWriter, written to a temporary file and passed to
 * CDscScanner, whose result is a code and a filled CDscInfo; one test calls CPdfReader directly to
 * count the bytes it takes. Most files start from OnePage and change a few objects by number, so a
 * test shows just what differs. Where a fault has to sit in the file structure itself, the
 * finished bytes are patched, and such patches must not move anything an offset refers to.
 */
#include "postscript/pdf_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "postscript/dsc_scanner.h"
#include "postscript/pdf_info.h"
#include "tests/postscript/pdf_fixture.h"
#include "tests/postscript/ps_fixture.h"

namespace {

using Objects = std::map<int, std::string>;

// Catalog 1, page tree root 2, page 3.
Objects OnePage(const std::string& pageEntries = "/MediaBox [0 0 612 792]") {
    // The entries land inside the page dictionary, so a caller can add a box, a rotation or
    // resources there, or pass none.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>"},
    };
}

// Works on a copy: a change with a known number replaces that object, and one with a new number
// adds it.
Objects With(Objects objects, const Objects& changes) {
    for (const auto& [number, body] : changes) objects[number] = body;
    return objects;
}

// One section without updates; the trailer text can add /Info or /Encrypt, or leave out /Root to
// provoke an error.
std::string ClassicPdf(const Objects& objects, const std::string& trailer = "/Root 1 0 R") {
    PdfWriter pdf;
    for (const auto& [number, body] : objects) pdf.Object(number, body);
    pdf.ClassicSection(trailer);
    return pdf.bytes();
}

// Some tests pass the same info to a second scan, so they also check that new values replace the
// old ones.
int Scan(const std::string& bytes, CDscInfo& info) {
    TempDir dir;
    return CDscScanner(0, 2048).Scan(WriteFixture(dir, "doc.pdf", bytes).c_str(), info);
}

int ScanCode(const std::string& bytes) {
    CDscInfo info;
    return Scan(bytes, info);
}

// Sets TZ for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied at once because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) m_old = old, m_hadOld = true;
        setenv("TZ", zone, 1);
        // The C library takes over a changed TZ when tzset is called.
        tzset();
    }
    // A variable that was not set before is removed again, since an empty TZ is not the same as
    // none.
    ~ScopedTimeZone() {
        if (m_hadOld) setenv("TZ", m_old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};

TEST(PdfReader, ReadsAClassicFile) {
    // Dates without a zone count as local time, so the expected seconds below hold in UTC.
    ScopedTimeZone utc("UTC");
    Objects objects = OnePage("/MediaBox [0 0 612 792] /Rotate 90");
    objects[5] = "<< /Title (Poster \\(A1\\)) /Author (Jane) /Subject (Sale) /Keywords (red) /Creator (Tool) /Producer (Lib)"
                 " /CreationDate (D:19990317) /ModDate (yesterday) >>";
    TempDir dir;
    const std::string path = WriteFixture(dir, "doc.pdf", ClassicPdf(objects, "/Root 1 0 R /Info 5 0 R"));
    CDscInfo info;
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    EXPECT_EQ(info.m_path, path);
    EXPECT_TRUE(info.IsPdf());
    EXPECT_FLOAT_EQ(info.m_pdfVersion, 1.4f);
    // The escapes stay as written in the file; the backslashes are not removed.
    EXPECT_EQ(info.m_title, "Poster \\(A1\\)");
    EXPECT_EQ(info.m_author, "Jane");
    EXPECT_EQ(info.m_subject, "Sale");
    EXPECT_EQ(info.m_keywords, "red");
    EXPECT_EQ(info.m_creator, "Tool");
    EXPECT_EQ(info.m_producer, "Lib");
    // 1999-03-17 is 75 days after 1 January: 915148800 + 75 * 86400 = 921628800.
    EXPECT_EQ(info.m_creationTime, 921628800);
    // A date that could be read fills the time and leaves the text empty. One that could not, as
    // with "yesterday", keeps the text and leaves the time at 0.
    EXPECT_TRUE(info.m_creationDate.IsEmpty());
    EXPECT_EQ(info.m_modificationTime, 0);
    EXPECT_EQ(info.m_modificationDate, "yesterday");
    EXPECT_EQ(info.m_pageCount, 1);
    EXPECT_EQ(info.m_pageUsed, 1);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 612, 792));
    EXPECT_EQ(info.m_pageBox, info.m_boundingBox);
    EXPECT_EQ(info.m_rotation, 90);
    EXPECT_TRUE(info.m_allFonts.empty());
}

// "CET-1" is one hour east of UTC in the POSIX notation, so its midnight comes 3600 seconds
// earlier. The zone written in the text is not applied: 15:30 with +01'00' gives 15:30 UTC under
// TZ=UTC. Missing parts take their lowest value, so "D:1999" is 1 January, and in "D:199903x7"
// reading stops at the x and gives 1 March. Without "D:" the text is no date.
TEST(PdfReader, DatesAreLocalTime) {
    const struct {
        const char* zone;
        const char* text;
        bool isDate;
        int64_t time;
    } cases[] = {
        {"UTC", "D:19990317", true, 921628800},
        {"CET-1", "D:19990317", true, 921628800 - 3600},
        {"UTC", "D:20231224153000+01'00'", true, 1703431800},
        {"UTC", "D:1999", true, 915148800},
        {"UTC", "D:199903x7", true, 920246400},
        {"UTC", "19990317", false, 0},
        {"UTC", "", false, 0},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        int64_t time = 0;
        EXPECT_EQ(ParsePdfDate(c.text, time), c.isDate) << c.text;
        // The time is compared only for texts that are dates.
        if (c.isDate) {
            EXPECT_EQ(time, c.time) << c.zone << " " << c.text;
        }
    }
}

TEST(PdfReader, IncrementalUpdateReadsTheNewerObjects) {
    PdfWriter pdf;
    for (const auto& [number, body] : OnePage("/MediaBox [0 0 100 100]")) pdf.Object(number, body);
    pdf.Object(5, "<< /Title <4F6C64> >>");
    pdf.ClassicSection("/Root 1 0 R /Info 5 0 R");
    // The update holds just objects 3 and 5; the catalog and the page tree are still found through
    // /Prev in the older section.
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
    pdf.Object(5, "<< /Title (New) >>");
    pdf.ClassicSection("/Root 1 0 R /Info 5 0 R");
    CDscInfo info;
    ASSERT_EQ(Scan(pdf.bytes(), info), 0);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 200, 300));
    EXPECT_EQ(info.m_title, "New");

    // The older revision alone: a hex title keeps its digits.
    PdfWriter old;
    for (const auto& [number, body] : OnePage()) old.Object(number, body);
    old.Object(5, "<< /Title <4F 6C\n64> >>");
    old.ClassicSection("/Root 1 0 R /Info 5 0 R");
    ASSERT_EQ(Scan(old.bytes(), info), 0);
    EXPECT_EQ(info.m_title, "4F6C64");
}

// A float holds 24 significant bits, so above 2^24 = 16777216 it skips the odd numbers: 16777217
// would become 16777216 and the reader would land one byte off.
TEST(PdfReader, OffsetsBeyondSinglePrecisionStayExact) {
    PdfWriter pdf;
    // A single comment line longer than 2^24 bytes pushes everything after it beyond that limit.
    std::string padding = "%" + std::string((size_t(1) << 24) + 100, 'x') + "\n";
    // Makes the total length odd, so that object 1 starts at an odd offset. On an even one the
    // test could pass even with rounding.
    if ((pdf.bytes().size() + padding.size()) % 2 == 0) padding.insert(1, "x");
    pdf.Append(padding);
    for (const auto& [number, body] : OnePage("/MediaBox [0 0 100 100]")) pdf.Object(number, body);
    pdf.ClassicSection("/Root 1 0 R");
    // This offset becomes the /Prev of the update, so the link between the sections is tested
    // beyond the limit too.
    ASSERT_GT(pdf.lastSection(), int64_t(1) << 24);
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
    pdf.ClassicSection("/Root 1 0 R");
    CDscInfo info;
    ASSERT_EQ(Scan(pdf.bytes(), info), 0);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 200, 300));
}

TEST(PdfReader, CrossReferenceStreamsAndObjectStreams) {
    PdfWriter pdf("%PDF-1.5\n");
    // Objects 1, 2, 4 and 5 end up inside object stream 6, and the page stays a plain object, so
    // one lookup path needs both kinds of entry.
    pdf.Compressed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Compressed(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 500] >>");
    pdf.Compressed(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.Compressed(5, "<< /Title (Streams) /CreationDate (D:2024) >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> >>");
    pdf.StreamSection(6, 7, "/Root 1 0 R /Info 5 0 R");
    CDscInfo info;
    ASSERT_EQ(Scan(pdf.bytes(), info), 0);
    EXPECT_FLOAT_EQ(info.m_pdfVersion, 1.5f);
    EXPECT_EQ(info.m_title, "Streams");
    // The time zone is not set here, so the exact value is left open.
    EXPECT_NE(info.m_creationTime, 0);
    // The page has no box of its own and takes the one of its parent, which is compressed.
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 400, 500));
    EXPECT_EQ(info.m_allFonts, CDscStringList{"Helvetica"});

    // An update in a second object stream: the newer entry wins.
    pdf.Compressed(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 10 20] >>");
    pdf.StreamSection(8, 9, "/Root 1 0 R");
    ASSERT_EQ(Scan(pdf.bytes(), info), 0);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 10, 20));

    // A hybrid file: the classic table names its cross-reference stream with /XRefStm, no /Prev.
    PdfWriter hybrid;
    hybrid.Compressed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    hybrid.Compressed(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    hybrid.StreamSection(4, 5, "");
    // Must be read before ClassicSection replaces it with its own position.
    const int64_t stream = hybrid.lastSection();
    hybrid.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 30 40] >>");
    // Passing false leaves out the /Prev that would otherwise be added. The catalog and the page
    // tree can then be reached only through /XRefStm.
    hybrid.ClassicSection("/Root 1 0 R /XRefStm " + std::to_string(stream), false);
    ASSERT_EQ(Scan(hybrid.bytes(), info), 0);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 30, 40));
}

TEST(PdfReader, PageAttributesAreInherited) {
    // Page 12 is the first page, at the end of the path 2, 10, 12. Its own /Rotate 270 beats the
    // 180 of node 10 and the 90 of node 2, while its box comes from node 2 two levels up. The tiny
    // box of page 13 must have no effect.
    const Objects tree = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [10 0 R 11 0 R] /Count 5 /MediaBox [0 0 500 700] /Rotate 90"
            " /Resources << /Font << /F1 20 0 R >> >> >>"},
        {10, "<< /Type /Pages /Parent 2 0 R /Kids [12 0 R 13 0 R 14 0 R] /Count 3 /Rotate 180 >>"},
        {11, "<< /Type /Pages /Parent 2 0 R /Kids [15 0 R 16 0 R] /Count 2 >>"},
        {12, "<< /Type /Page /Parent 10 0 R /Rotate 270 /Resources 30 0 R >>"},
        {13, "<< /Type /Page /Parent 10 0 R /MediaBox [0 0 1 1] >>"},
        {14, "<< /Type /Page /Parent 10 0 R >>"},
        {15, "<< /Type /Page /Parent 11 0 R >>"},
        {16, "<< /Type /Page /Parent 11 0 R >>"},
        {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"},
        {21, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        {30, "<< /Font 31 0 R >>"},
        {31, "<< /F2 21 0 R >>"},
    };
    CDscInfo info;
    ASSERT_EQ(Scan(ClassicPdf(tree), info), 0);
    EXPECT_EQ(info.m_pageCount, 5);
    EXPECT_EQ(info.m_pageUsed, 1);
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 500, 700));
    EXPECT_EQ(info.m_pageBox, CDblRect(0, 0, 500, 700));
    EXPECT_EQ(info.m_rotation, 270);
    // Fonts are gathered along the path: Times-Roman from node 2, then Courier from the page,
    // whose resources and font dictionary are both references.
    EXPECT_EQ(info.m_allFonts, (CDscStringList{"Times-Roman", "Courier"}));

    // Boxes, counts and kids given by reference; corners in any order.
    const Objects indirect = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids 4 0 R /Count 5 0 R >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox 6 0 R /Rotate 7 0 R >>"},
        {4, "[3 0 R]"},
        {5, "1"},
        {6, "[612 792 0 0]"},
        {7, "-90"},
    };
    ASSERT_EQ(Scan(ClassicPdf(indirect), info), 0);
    // "[612 792 0 0]" names the upper right corner first; the result is put in order.
    EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 612, 792));
    // The rotation is passed on as written and not turned into 270.
    EXPECT_EQ(info.m_rotation, -90);
}

// Counts the bytes the reader takes.
class CountingSource final : public CPdfSource {
public:
    explicit CountingSource(const std::string& data) : m_source(data) {}
    int Get() override {
        // Unget takes nothing off the count, so a byte that is read again counts again. Seeking is
        // free, which makes the count measure reading and not file size.
        ++m_count;
        return m_source.Get();
    }
    void Unget(int ch) override { m_source.Unget(ch); }
    int64_t Tell() override { return m_source.Tell(); }
    bool Seek(int64_t position) override { return m_source.Seek(position); }
    size_t Read(char* buffer, size_t count) override {
        // Counts the bytes asked for, even if fewer are delivered.
        m_count += int64_t(count);
        return m_source.Read(buffer, count);
    }
    int64_t Size() const override { return m_source.Size(); }
    int64_t m_count = 0;

private:
    CPdfMemorySource m_source;
};

TEST(PdfReader, SharedNodesAreReadOnce) {
    std::string kids, fonts, pad;
    // Empty node 4 is named 1000 times in node 2 and 1000 times in node 5, both times ahead of the
    // kid that leads to the page.
    for (int i = 0; i < 1000; ++i) kids += "4 0 R ";
    for (int i = 0; i < 300; ++i) fonts += "/F" + std::to_string(i) + " 10 0 R ";
    // 2000 bytes of ballast in each shared object make a repeated read show up in the count.
    for (int i = 0; i < 1000; ++i) pad += "1 ";
    const Objects objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [" + kids + "5 0 R] /Count 1 /Resources 9 0 R >>"},
        {3, "<< /Type /Page /Parent 5 0 R /Resources 9 0 R >>"},
        {4, "<< /Type /Pages /Kids [] /Count 0 /Pad [" + pad + "] >>"},
        {5, "<< /Type /Pages /Kids [" + kids + "3 0 R] /Count 1 /Resources << /Font 11 0 R >> >>"},
        {9, "<< /Font 11 0 R /Pad [" + pad + "] >>"},
        {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Pad [" + pad + "] >>"},
        {11, "<< " + fonts + " >>"},
    };
    const std::string bytes = ClassicPdf(objects);
    CountingSource source(bytes);
    CDscInfo info;
    CPdfReader().Read(source, info);
    // The list has one entry for each of the 300 resource names, although they share object 10.
    EXPECT_EQ(info.m_allFonts.size(), 300u);
    // The file has roughly 22,000 bytes, which puts the limit near 180,000. Reading font 10 once
    // for each name would alone take over 600,000.
    EXPECT_LT(source.m_count, 8 * int64_t(bytes.size()));  // numbers are read again after the reference guess
}

TEST(PdfReader, FontsNeededAndEmbedded) {
    Objects objects = OnePage("/MediaBox [0 0 612 792] /Resources << /Font << /F1 10 0 R /F2 11 0 R /F3 12 0 R /F4 13 0 R"
                              " /F5 14 0 R /F6 15 0 R >> >>");
    // The six letters and the plus sign mark a subset and are dropped from the name. Without a
    // descriptor there is no font file, so Helvetica counts as needed.
    objects[10] = "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>";
    objects[11] = "<< /Type /Font /Subtype /TrueType /BaseFont /Arial#20Bold /FontDescriptor 20 0 R >>";
    // A Type3 font carries its own glyphs and appears in neither list.
    objects[12] = "<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] >>";
    // A composite font has no descriptor itself; the reader has to follow /DescendantFonts to 16
    // and descriptor 22 to find the font file.
    objects[13] = "<< /Type /Font /Subtype /Type0 /BaseFont /XYZABC+Gothic /DescendantFonts [16 0 R] >>";
    // A descriptor without a font file entry does not make a font embedded.
    objects[14] = "<< /Type /Font /Subtype /Type1 /BaseFont /Frutiger /FontDescriptor 21 0 R >>";
    // Here the descendant is a dictionary written in place and not a reference; both forms must
    // work.
    objects[15] = "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /DescendantFonts [<< /FontDescriptor 21 0 R >>] >>";
    objects[16] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /XYZABC+Gothic /FontDescriptor 22 0 R >>";
    objects[20] = "<< /Type /FontDescriptor /FontName /Arial#20Bold /FontFile2 30 0 R >>";
    objects[21] = "<< /Type /FontDescriptor /FontName /Frutiger >>";
    objects[22] = "<< /Type /FontDescriptor /FontName /Gothic /FontFile3 30 0 R >>";
    objects[30] = "<< /Length 0 >>\nstream\n\nendstream";
    CDscInfo info;
    ASSERT_EQ(Scan(ClassicPdf(objects), info), 0);
    // The order follows the resource names F1 to F6, with nothing for F3.
    EXPECT_EQ(info.m_allFonts, (CDscStringList{"Helvetica", "Arial Bold", "Gothic", "Frutiger", "Mincho"}));
    EXPECT_EQ(info.m_neededFonts, (CDscStringList{"Helvetica", "Frutiger", "Mincho"}));
}

TEST(PdfReader, EncryptedFileKeepsEmptyStrings) {
    Objects objects = OnePage("/MediaBox [0 0 300 400] /Resources << /Font << /F1 10 0 R >> >>");
    // In an encrypted file these bytes cannot be read without the key, so the title must stay
    // empty instead of showing them.
    objects[5] = "<< /Title (\x8A\x13\xF0) >>";
    objects[9] = "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>";
    objects[10] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // The encryption dictionary may be a reference or stand in the trailer itself.
    for (const std::string encrypt : {"/Encrypt 9 0 R", "/Encrypt << /Filter /Standard /V 1 /R 2 >>"}) {
        CDscInfo info;
        ASSERT_EQ(Scan(ClassicPdf(objects, "/Root 1 0 R /Info 5 0 R " + encrypt), info), 0) << encrypt;
        EXPECT_TRUE(info.m_title.IsEmpty());
        EXPECT_EQ(info.m_pageCount, 1);
        // Numbers and names are not encrypted in a PDF, so the page layout and the fonts are still
        // found.
        EXPECT_EQ(info.m_boundingBox, CDblRect(0, 0, 300, 400));
        EXPECT_EQ(info.m_neededFonts, CDscStringList{"Helvetica"});
    }
}

TEST(PdfReader, FileTail) {
    const std::string good = ClassicPdf(OnePage());
    // Ends right after the offset line, so a case can append its own ending.
    const std::string body = good.substr(0, good.rfind("%%EOF"));
    const std::string head = good.substr(0, good.rfind("startxref"));
    // "startxref" and its newline take 10 bytes; stoll stops at the line end, which leaves the
    // bare digits for the cases.
    const std::string offset = std::to_string(std::stoll(good.substr(good.rfind("startxref") + 10)));
    // Blanks, line ends and NULs may follow "%%EOF", but other text gives 402. The 1100 blanks
    // push "startxref" out of the part that is searched. An offset past the end gives 203, as the
    // seek or read fails, while 0 lands on the header, where no section starts, and gives 403. In
    // the last case substr(9) removes "%PDF-1.4" with its newline.
    const struct {
        const char* story;
        std::string bytes;
        int code;
    } cases[] = {
        {"CR LF after %%EOF", body + "%%EOF\r\n", 0},
        {"no line end after %%EOF", body + "%%EOF", 0},
        {"blanks and NULs after %%EOF", body + "%%EOF  \r\n" + std::string(200, '\0') + "\n", 0},
        {"blanks around the offset", head + "startxref  \r\n  " + offset + "  \n%%EOF\n", 0},
        {"junk after %%EOF", body + "%%EOF\nx", 402},
        {"no %%EOF", body, 402},
        {"no offset", head + "startxref\n%%EOF\n", 402},
        {"startxref too far from the end", body + "%%EOF\n" + std::string(1100, ' '), 402},
        {"offset to nowhere", head + "startxref\n99999999\n%%EOF\n", 203},
        {"offset to the header", head + "startxref\n0\n%%EOF\n", 403},
        {"header only", "%PDF-1.4\n", 402},
        {"no version", "%PDF-x\n" + good.substr(9), 401},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanCode(c.bytes), c.code) << c.story;

    // A file shorter than the searched tail is read whole.
    const std::string small = ClassicPdf({{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"}, {3, "<</Type/Page>>"}});
    // Keeps the sample short; if it grew, the scan below would no longer test a file smaller than
    // the searched tail.
    ASSERT_LT(small.size(), 400u);
    // The page has no media box at all, and that alone is not an error.
    EXPECT_EQ(ScanCode(small), 0);
}

TEST(PdfReader, StructureErrors) {
    PdfWriter loop;
    for (const auto& [number, body] : OnePage()) loop.Object(number, body);
    loop.ClassicSection("/Root 1 0 R");
    loop.Object(3, "<< /Type /Page >>");
    // The current length is where the section about to be written will start, so it points to
    // itself. The trailer then holds two /Prev entries, the added one first, and the later one
    // counts.
    loop.ClassicSection("/Root 1 0 R /Prev " + std::to_string(loop.bytes().size()));

    // The older section's /Prev is patched to the newer one once its place is known.
    PdfWriter twoSections;
    for (const auto& [number, body] : OnePage()) twoSections.Object(number, body);
    // The ten zeros reserve room for an offset that is not known yet.
    twoSections.ClassicSection("/Root 1 0 R /Prev 0000000000");
    twoSections.Object(3, "<< /Type /Page >>");
    twoSections.ClassicSection("/Root 1 0 R");
    std::string twoLoop = twoSections.bytes();
    const std::string newer = std::to_string(twoSections.lastSection());
    // Overwrites the last digits of the zeros, so the length and with it the other offsets stay
    // the same: 517 gives "/Prev 0000000517".
    twoLoop.replace(twoLoop.find("/Prev 0000000000") + 16 - newer.size(), newer.size(), newer);

    std::string hugeNumber = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n";
    const std::string hugeSection = std::to_string(hugeNumber.size());
    // Offset 9 is right for object 1, which follows the 9 bytes of the header, so just the number
    // 8388608 is at fault.
    hugeNumber += "xref\n0 1\n0000000000 65535 f\r\n8388608 1\n0000000009 00000 n\r\ntrailer << /Size 9 /Root 1 0 R >>\n";
    hugeNumber += "startxref\n" + hugeSection + "\n%%EOF\n";

    std::string hugeCount = hugeNumber;
    // The new text is longer, but it lies behind the start of the section, so startxref still
    // points to it. The reader has to refuse the count before it makes room for two billion
    // entries.
    hugeCount.replace(hugeCount.find("8388608 1"), 9, "1 2000000000");

    PdfWriter streamIndex("%PDF-1.5\n");
    streamIndex.Compressed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    streamIndex.StreamSection(2, 3, "/Root 1 0 R");
    std::string hugeIndex = streamIndex.bytes();
    // The change is inside the dictionary of the section's own object, behind its start, so
    // startxref stays valid.
    hugeIndex.replace(hugeIndex.find("/Index [0 1 "), 12, "/Index [0 99999999 ");

    PdfWriter corrupt("%PDF-1.5\n");
    corrupt.Compressed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    corrupt.StreamSection(2, 3, "/Root 1 0 R");
    std::string badZlib = corrupt.bytes();
    // The search starts at "/Type /XRef" to skip the object stream, which comes first in the file;
    // 7 is the length of "stream" with its newline.
    const size_t data = badZlib.find("stream\n", badZlib.find("/Type /XRef")) + 7;
    // The first two bytes are the zlib header and stay intact, so the damage hits the compressed
    // data behind it.
    badZlib[data + 2] = char(~badZlib[data + 2]);
    badZlib[data + 3] = char(~badZlib[data + 3]);

    // The code names the part that failed: 402 the trailer, 403 the cross-reference data, 405 the
    // catalog, 406 a page node, 414 an object that cannot be found, 416 to 418 the resources and
    // fonts. A /Count larger than the number of kids is accepted, as long as a first page turns
    // up.
    const struct {
        const char* story;
        std::string bytes;
        int code;
    } cases[] = {
        {"/Prev to its own section", loop.bytes(), 403},
        {"/Prev back to the newest section", twoLoop, 403},
        {"object number beyond the largest", hugeNumber, 403},
        {"subsection count beyond the largest object", hugeCount, 403},
        {"stream index beyond the largest object", hugeIndex, 403},
        {"damaged cross-reference stream", badZlib, 403},
        {"page tree cycle",
         ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {4, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}})), 406},
        {"kid that is its own parent", ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}})), 406},
        {"/Count 0", ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [] /Count 0 >>"}})), 415},
        {"/Count beyond the kids", ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [3 0 R] /Count 2 >>"}})), 0},
        {"kids that are not references", ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [3] /Count 1 >>"}})), 415},
        {"negative /Count", ClassicPdf(With(OnePage(), {{2, "<< /Type /Pages /Kids [3 0 R] /Count -1 >>"}})), 406},
        {"no /Root", ClassicPdf(OnePage(), "/Info 3 0 R"), 414},
        {"pages not in the table", ClassicPdf(With(OnePage(), {{1, "<< /Type /Catalog /Pages 77 0 R >>"}})), 414},
        {"catalog without type", ClassicPdf(With(OnePage(), {{1, "<< /Pages 2 0 R >>"}})), 405},
        {"page node without type", ClassicPdf(With(OnePage(), {{3, "<< /MediaBox [0 0 1 1] >>"}})), 406},
        {"media box of three numbers", ClassicPdf(OnePage("/MediaBox [0 0 1]")), 406},
        {"info title that is a number", ClassicPdf(With(OnePage(), {{5, "<< /Title 5 >>"}}), "/Root 1 0 R /Info 5 0 R"), 404},
        {"trailer /Root that is a number", ClassicPdf(OnePage(), "/Root 1"), 402},
        {"trailer /Prev that is a real", ClassicPdf(OnePage(), "/Root 1 0 R /Prev 9.5"), 402},
        {"resources that are a name", ClassicPdf(OnePage("/Resources /R")), 416},
        {"font given in place", ClassicPdf(OnePage("/Resources << /Font << /F1 << /Type /Font >> >> >>")), 416},
        {"font without base font",
         ClassicPdf(With(OnePage("/Resources << /Font << /F1 9 0 R >> >>"), {{9, "<< /Type /Font /Subtype /TrueType >>"}})), 417},
        {"font file that is not a reference",
         ClassicPdf(With(OnePage("/Resources << /Font << /F1 9 0 R >> >>"),
                         {{9, "<< /Type /Font /Subtype /Type1 /BaseFont /A /FontDescriptor 10 0 R >>"},
                          {10, "<< /Type /FontDescriptor /FontFile 12 >>"}})),
         418},
        {"object that is free in the newest section", [] {
             PdfWriter pdf;
             for (const auto& [number, body] : OnePage()) pdf.Object(number, body);
             pdf.ClassicSection("/Root 1 0 R");
             std::string bytes = pdf.bytes();
             // The hand-written section starts at the end of the finished file.
             const std::string section = std::to_string(bytes.size());
             // PdfWriter writes no free entries besides object 0, so this section is built by
             // hand. It marks page 3 as free while the older section still has its offset; the
             // newer entry must win, and the page then counts as not found.
             bytes += "xref\n3 1\n0000000000 00001 f\r\ntrailer << /Size 4 /Root 1 0 R /Prev " + std::to_string(pdf.lastSection()) + " >>\n";
             return bytes + "startxref\n" + section + "\n%%EOF\n";
         }(), 414},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanCode(c.bytes), c.code) << c.story;
}

}  // namespace
