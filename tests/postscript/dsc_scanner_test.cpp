/*
 * Runs CDscScanner, which reads a file into a CDscInfo record and returns a code, 0 for success.
 * The tests write a document, scan it and compare the code and the record; a subclass replaces the
 * opening of the file to bring about system errors. A failed scan must leave a cleared record, and
 * a filled m_path marks a successful one. The last test scans randomly changed documents and asks
 * only for one of the expected codes.
 */
#include "postscript/dsc_scanner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/postscript/ps_fixture.h"

namespace {

// Opens fail with a chosen errno, or throw, so that denied access and exhausted memory can be
// shown even when the tests run as root.
class FailingOpenScanner : public CDscScanner {
public:
    explicit FailingOpenScanner(int osError) : CDscScanner(0, 2048), m_osError(osError) {}

protected:
    // ENOMEM is thrown as an exception, and other values are left in errno with a null stream, the
    // way fopen reports a failure. The scanner has to turn both into codes.
    FILE* OpenStream(const char*) override {
        if (m_osError == ENOMEM) throw std::bad_alloc();
        errno = m_osError;
        return nullptr;
    }

private:
    int m_osError;
};

// Helvetica is both needed and supplied, and Pages states 0, so the copied record must differ from
// the text: one needed font is left and the page count is 1.
const std::string kDocument =
    "%!PS-Adobe-3.0 EPSF-3.0\n"
    "%%Title: (Poster)\n%%For: Jane\n%%Creator: Tool\n%%Copyright: Studio\n%%CreationDate: today\n"
    "%%BoundingBox: 18 18 594 774\n%%Pages: 0\n%%Orientation: Portrait\n"
    "%%DocumentNeededResources: font Times-Roman Helvetica\n"
    "%%DocumentSuppliedResources: font Helvetica\n%%+ procset Set 1 0\n"
    "%%EndComments\nshowpage\n";

// The codes fall into groups: 101 for memory, 201 to 203 for opening and reading, 301 for a first
// line that is not usable, 302 for a header that never ends. A PDF header counts only at the first
// byte, so one blank in front of it gives 301.
TEST(DscScanner, ResultCodes) {
    TempDir dir;
    struct Case {
        const char* story;
        std::string bytes;
        int code;
    } cases[] = {
        {"empty file", "", 301},
        {"no level", "%!PS\n%%BoundingBox: 0 0 1 1\n", 301},
        {"junk before the PDF header", " %PDF-1.4\n", 301},
        {"header to the end of the file", "%!PS-Adobe-3.0\n%%Title: x\n", 302},
        {"good document", kDocument, 0},
        {"DOS EPS", DosEps(kDocument, 40, "%PDF-"), 0},
    };
    for (const Case& c : cases) {
        CDscInfo info;
        // The old title must be gone after a failure, so a caller cannot take values of an earlier
        // file for those of this one.
        info.m_title = "stale";
        EXPECT_EQ(CDscScanner(0, 2048).Scan(WriteFixture(dir, "doc.ps", c.bytes).c_str(), info), c.code) << c.story;
        EXPECT_EQ(info.m_path.IsEmpty(), c.code != 0) << c.story;
        if (c.code) {
            EXPECT_TRUE(info.m_title.IsEmpty()) << c.story;
        }
    }

    CDscInfo info;
    EXPECT_EQ(CDscScanner(0, 2048).Scan(dir.file("missing.ps").c_str(), info), 201);
    // A folder can often be opened for reading and fails only at the first read, so 203 covers
    // read errors as well as open errors.
    EXPECT_EQ(CDscScanner(0, 2048).Scan(dir.path().c_str(), info), 203);  // a folder cannot be read
    EXPECT_EQ(FailingOpenScanner(EACCES).Scan("doc.ps", info), 202);
    // Denied access has its own code, and running out of file handles falls under the general 203.
    EXPECT_EQ(FailingOpenScanner(EMFILE).Scan("doc.ps", info), 203);
    EXPECT_EQ(FailingOpenScanner(ENOMEM).Scan("doc.ps", info), 101);
}

TEST(DscScanner, PdfIsNeverHandedToTheDscParser) {
    TempDir dir;
    CDscInfo info;
    int code = CDscScanner(0, 2048).Scan(WriteFixture(dir, "doc.pdf", "%PDF-1.4\n%%BoundingBox: 0 0 1 1\n").c_str(), info);
    EXPECT_NE(code, 0);
    // 301 is what a first line without a DSC level gives, so that code would mean the PDF had been
    // read as PostScript. The exact code is left open.
    EXPECT_NE(code, 301);
    EXPECT_TRUE(info.m_path.IsEmpty());
}

TEST(DscScanner, CopiesTheParseResult) {
    TempDir dir;
    std::string path = WriteFixture(dir, "doc.eps", kDocument);
    CDscInfo info;
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    EXPECT_STREQ(info.m_path, path.c_str());
    EXPECT_EQ(info.m_dscLevel, 3.0f);
    EXPECT_EQ(info.m_epsfVersion, 3.0f);
    EXPECT_EQ(info.m_pdfVersion, 0);
    EXPECT_EQ(info.m_docKind, 0);
    EXPECT_STREQ(info.m_title, "Poster");
    // The text of the For comment becomes the author.
    EXPECT_STREQ(info.m_author, "Jane");
    EXPECT_STREQ(info.m_creator, "Tool");
    EXPECT_STREQ(info.m_copyright, "Studio");
    EXPECT_STREQ(info.m_creationDate, "today");
    EXPECT_EQ(info.m_boundingBox, CDblRect(18, 18, 594, 774));
    EXPECT_EQ(info.m_pageBox, CDblRect(18, 18, 594, 774));
    EXPECT_EQ(info.m_pageCount, 1);
    EXPECT_EQ(info.m_pageUsed, 1);
    EXPECT_EQ(info.m_orientation, 1);
    EXPECT_EQ(info.m_neededFonts, (CDscStringList{"Times-Roman"}));
    EXPECT_EQ(info.m_suppliedFonts, (CDscStringList{"Helvetica"}));
    EXPECT_EQ(info.m_allFonts, (CDscStringList{"Helvetica", "Times-Roman"}));
    EXPECT_EQ(info.m_suppliedProcSets.size(), 1u);
    // The procset comes from a continuation line of the supplied resources and is needed nowhere,
    // so it is the one entry of both lists.
    EXPECT_EQ(info.m_allProcSets.size(), 1u);

    // A second scan starts from a cleared record.
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    EXPECT_EQ(info.m_allFonts.size(), 2u);
}

// Mutations of small fixtures: every scan must end, with a code, under the sanitizers.
TEST(DscScanner, MutatedDocumentsNeverCrashOrHang) {
    const std::string opi = "%ALDImageFileName: (a.tif)\n%ALDImageDimensions: 8 6\n"
                            "%ALDImagePosition: 1 2 1 12 21 12 21 2\n%%BeginBinary: 4\nDATA%%EndObject\n";
    const std::string seeds[] = {
        kDocument,
        DosEps(kDocument + opi, 32, "preview"),
        "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%PlateFile: (Cyan) EPS #100 20\n%%EndComments\n" + opi +
            "%%PolyBrushDataStart\n%%Picture: (p.tif)\n%%PictureBoundingBox: 0 0 5 5\n%%PolyBrushDataEnd\n"
            "%%BeginDocument: (x)\n%!PS-Adobe-3.0\n%%Trailer\n%%EndDocument\n%%Trailer\n%%BoundingBox: 0 0 9 9\n",
        "%!PS-Adobe-2.0 EPSF-2.0\n%%Creator: CorelDRAW\n%%BoundingBox: 0 0 10 10\n%%EndComments\n"
        "@rax\n10 2 8 1 0 0 /@cc load @BMP\r\n" + std::string(44, 'z') + "%ALDPageBoundingBox: 0 0 5 5\n",
    };
    // Texts that the parser acts on: counts, line ends, brackets, block starts and ends. Put in a
    // wrong place they lead into paths that random bytes would seldom reach.
    const char* const tokens[] = {"%%BeginBinary: ", "-", "99999999999", "\n", "\r", "%%+ ", "(", ")", "\\",
                                  "%%Trailer\n", "%!PS-Adobe-", "@rax\n", "/@cc load @BMP\r\n", "\x04", "%%EndObject\n"};
    // The fixed seed gives the same edits in each run, so a failure can be repeated.
    std::mt19937 random(20240601);
    TempDir dir;
    std::string path = dir.file("fuzz.ps");
    for (const std::string& seed : seeds) {
        // Four seeds, 400 rounds and two line limits make 3200 scans.
        for (int round = 0; round < 400; ++round) {
            std::string bytes = seed;
            int edits = 1 + int(random() % 6);
            // Cutting at position 0 can leave no bytes, and the remainder by a size of 0 in the
            // next line would be undefined, so the edits stop there.
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0: bytes[at] = char(random() % 256); break;
                // The position is below the size, so erase does not throw, and a count that
                // reaches past the end is cut off.
                case 1: bytes.erase(at, 1 + random() % 8); break;
                case 2: bytes.insert(at, tokens[random() % (sizeof tokens / sizeof tokens[0])]); break;
                default: bytes.resize(at); break;
                }
            }
            WriteWholeFile(path, bytes);
            CDscInfo info;
            // With a limit of 17 many comments arrive in pieces, so their values are torn apart as
            // well.
            for (int maxLine : {2048, 17}) {
                int code = CDscScanner(round % 2, maxLine).Scan(path.c_str(), info);
                // The file was just written, so 201 and 202 are not accepted, while 203 is.
                EXPECT_TRUE(code == 0 || code == 203 || code == 301 || code == 302) << code;
            }
        }
    }
}

}  // namespace
