/*
 * Feeds small PostScript documents to CDscParser and checks the record it fills, the return value
 * of Run and the failure state. The texts are built in memory, and ParseText writes them to a
 * temporary file because the parser takes a path. They go from header comments through trailers,
 * binary data, embedded documents, image blocks and plates to long font lists. Many checks rest on
 * a marker: an IncludeFont line placed inside or behind some data shows up in m_neededFonts only
 * if the parser read that line, so the list tells where parsing went on.
 */
#include "postscript/dsc_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/postscript/ps_fixture.h"

namespace {

// The outcome of one parse. The state and the result are both kept on failure, because a failed
// parse can leave fields filled: the last PolyBrush case ends in state 5 and still has one image.
struct Parsed {
    bool ok = false;
    int state = 0;
    CDscParseResult result;
};

// Uses a new folder and a new parser for each call, so nothing passes from one parse to the next.
// By default OPI is not forced and the line limit is 2048.
Parsed ParseText(const std::string& bytes, int forceOpi = 0, int maxLineLength = 2048) {
    TempDir dir;
    std::string path = WriteFixture(dir, "doc.ps", bytes);
    Parsed parsed;
    CDscParser parser(forceOpi, maxLineLength);
    parsed.ok = parser.Run(path.c_str(), parsed.result);
    parsed.state = parser.GetFailureState();
    return parsed;
}

// A complete header with a known box. Text appended to it is body text from its first byte, and a
// test can tell whether the box was replaced by comparing with 0 0 100 100.
const std::string kEpsHeader = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";

// Level and EPSF version come from the first line. One leading 0x04 byte is stepped over, two are
// not. EPSF may follow the level without a blank, so the E in 3.0EPSF must not be taken for an
// exponent, and EPSF without a number leaves the version at 0. A line without a level fails with
// state 4 and leaves both numbers at 0.
TEST(DscParser, FirstLineVariants) {
    struct Case {
        std::string firstLine;
        int state;
        float level, epsf;
    } cases[] = {
        {"%!PS-Adobe-3.0 EPSF-3.0", 0, 3.0f, 3.0f},
        {"%!PS-Adobe-2.0", 0, 2.0f, 0},
        {"\x04%!PS-Adobe-3.1 EPSF-1.2", 0, 3.1f, 1.2f},
        {"%!PS-Adobe-3.0EPSF-2.0", 0, 3.0f, 2.0f},
        {"%!PS-Adobe-3.0 EPSF", 0, 3.0f, 0},
        {"%!PS", 4, 0, 0},
        {"%!PS-Adobe-", 4, 0, 0},
        {"\x04\x04%!PS-Adobe-3.0", 4, 0, 0},
        {"", 4, 0, 0},
    };
    for (const Case& c : cases) {
        // An empty first line stands for an empty file, not for a blank line with comments behind
        // it. The other cases need the box, EndComments and a body line, because a header that
        // runs to the end of the file fails with state 5 and would hide what the first line did.
        std::string text = c.firstLine.empty() ? "" : c.firstLine + "\r\n%%BoundingBox: 0 0 1 1\r\n%%EndComments\r\nbody\r\n";
        Parsed p = ParseText(text);
        EXPECT_EQ(p.state, c.state) << c.firstLine;
        // The expected values are floats, so 3.1f is compared in single precision. The double 3.1
        // is a different number and would not compare equal.
        EXPECT_EQ(p.result.m_dscLevel, c.level) << c.firstLine;
        EXPECT_EQ(p.result.m_epsfVersion, c.epsf) << c.firstLine;
    }
}

// Mixes repeated, continued and typed comments in one header. The first Title wins over the
// second, and a continuation line adds something only when the comment before it was a list.
TEST(DscParser, HeaderComments) {
    Parsed p = ParseText(
        "%!PS-Adobe-3.0\n"
        "%%Title: (First) (ignored part)\n"
        "%%+ continuation after a title is ignored\n"
        "%%Title: Second\n"
        "%%Creator: (Adobe Illustrator) (version 7)\n"
        "%%For: (Jane) (Studio)\n"
        "%%CreationDate: (1/2/99) (10:00)\n"
        "%%Copyright: 1999 Someone\n"
        "%%Orientation: Landscape\n"
        "%%Pages: 3 1\n"
        "%ADO_PaperArea: 0 0 842 595\n"
        "%%BoundingBox: 0 0 612 792\n"
        "%%DocumentNeededResources: font Times-Roman\n"
        "%%+ procset Adobe_level2_AI5 1.2 0\n"
        "%%+ file (logo.eps)\n"
        "%%DocumentSuppliedFonts: Helvetica\n"
        "%%+ Courier\n"
        "%%DocumentMedia: Plain 612 792 75 white ()\n"
        "%%EndComments\n"
        "body\n");
    ASSERT_TRUE(p.ok) << p.state;
    const CDscParseResult& r = p.result;
    // Title keeps its first parenthesised string alone. Creator and For join their strings with a
    // comma and a blank, CreationDate with a blank only.
    EXPECT_STREQ(r.m_title, "First");
    EXPECT_STREQ(r.m_creator, "Adobe Illustrator, version 7");
    EXPECT_STREQ(r.m_for, "Jane, Studio");
    EXPECT_STREQ(r.m_creationDate, "1/2/99 10:00");
    EXPECT_STREQ(r.m_copyright, "1999 Someone");
    EXPECT_EQ(r.m_orientation, 2);
    // Of the two numbers in 3 1 the first is the page count.
    EXPECT_EQ(r.m_pageCount, 3);
    EXPECT_EQ(r.m_paperArea, CDblRect(0, 0, 842, 595));
    // Each line of the resource comment names its own type, so one comment fills three lists:
    // font, procset and file each go to their own.
    EXPECT_EQ(r.m_neededFonts, (CDscStringList{"Times-Roman"}));
    ASSERT_EQ(r.m_neededProcSets.size(), 1u);
    EXPECT_STREQ(r.m_neededProcSets[0].GetText(), "Adobe_level2_AI5 1.2 0");
    EXPECT_EQ(r.m_neededFiles, (CDscStringList{"logo.eps"}));
    // The fonts comment has no type word, so its continuation line is a bare name.
    EXPECT_EQ(r.m_suppliedFonts, (CDscStringList{"Helvetica", "Courier"}));
    // Supplied fonts come first even though the needed ones stand earlier in the header.
    EXPECT_EQ(r.m_allFonts, (CDscStringList{"Helvetica", "Courier", "Times-Roman"}));
    ASSERT_EQ(r.m_media.size(), 1u);
    EXPECT_EQ(r.m_media[0].m_weight, 75);
    EXPECT_EQ(r.m_epsfVersion, 1.2f);  // Illustrator with a bounding box
}

// A line that is no header comment closes the header only after a bounding box has been read. Here
// the fourth line does so, and the Creator behind it stays empty.
TEST(DscParser, HeaderEndsAtFirstNonCommentOnceABoxWasSeen) {
    Parsed p = ParseText(
        "%!PS-Adobe-3.0\n"
        "%%Title: Kept\n"
        "%%BoundingBox: 0 0 10 10\n"
        "% a plain comment is body text\n"
        "%%Creator: too late\n");
    ASSERT_TRUE(p.ok);
    EXPECT_STREQ(p.result.m_title, "Kept");
    EXPECT_TRUE(p.result.m_creator.IsEmpty());

    // Without a box and without EndComments the header runs to the end of the file.
    Parsed open = ParseText("%!PS-Adobe-3.0\n%%Title: x\nnewpath\nshowpage\n");
    EXPECT_FALSE(open.ok);
    // State 5 is shared: OPI and PolyBrush blocks that end too early or lack a value they need
    // give it too.
    EXPECT_EQ(open.state, 5);
    // Nothing behind EndComments is a header that ends inside the file.
    EXPECT_EQ(ParseText("%!PS-Adobe-3.0\n%%EndComments\n").state, 5);
}

// A value given as (atend) in the header is filled from the trailer. The trailer stops at EOF, so
// the continuation line behind it must not add Not-A-Font to the open font list.
TEST(DscParser, AtendValuesComeFromTheTrailer) {
    Parsed p = ParseText(
        "%!PS-Adobe-3.0 EPSF-3.0\n"
        "%%BoundingBox: (atend)\n"
        "%%Pages: (atend)\n"
        "%%Orientation: (atend)\n"
        "%%DocumentNeededFonts: (atend)\n"
        "%%+ Listed-Anyway\n"
        "%%EndComments\n"
        "showpage\n"
        "%%Trailer\n"
        "%%BoundingBox: 0 0 612 792\n"
        "%%Pages: 2\n"
        "%%Orientation: Portrait\n"
        "%%DocumentNeededFonts: Times-Roman\n"
        "%%+ Helvetica\n"
        "%%EOF\n"
        "%%+ Not-A-Font\n");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_boundingBox, CDblRect(0, 0, 612, 792));
    // The text has no page box of its own, so the page box takes over the bounding box.
    EXPECT_EQ(p.result.m_pageBox, CDblRect(0, 0, 612, 792));
    EXPECT_EQ(p.result.m_pageCount, 2);
    EXPECT_EQ(p.result.m_orientation, 1);
    // An "(atend)" list still takes its continuation lines.
    EXPECT_EQ(p.result.m_neededFonts, (CDscStringList{"Listed-Anyway", "Times-Roman", "Helvetica"}));
}

TEST(DscParser, BeginBinarySkipsExactlyItsBytes) {
    // If they were parsed, these 55 bytes would add a font, open the trailer and replace the box.
    // With 445 letters behind them the block is exactly 500 bytes long, and the next font line
    // starts at the first byte after the skip.
    std::string data = "%%IncludeFont: Inside\n%%Trailer\n%%BoundingBox: 1 1 2 2\n";
    data += std::string(500 - data.size(), 'z');
    Parsed p = ParseText(kEpsHeader + "%%BeginBinary: 500\n" + data + "%%IncludeFont: After\n%%EndBinary\n");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_neededFonts, (CDscStringList{"After"}));
    EXPECT_EQ(p.result.m_boundingBox, CDblRect(0, 0, 100, 100));

    // The hidden line is 22 bytes long with its line feed, so the skip ends exactly where the next
    // comment begins. A count wrong by one would spoil the start of that comment.
    Parsed data2 = ParseText(kEpsHeader + "%%BeginData: 22 Binary Bytes\n%%IncludeFont: Hidden\n%%IncludeFont: Seen\n");
    EXPECT_EQ(data2.result.m_neededFonts, (CDscStringList{"Seen"}));
}

// A count that is negative or does not fit 64 bits skips nothing, so both fonts are found. The
// largest 64-bit value is accepted and takes the skip to the end of the file. Adding -100 to the
// position would lead from byte 107 back to byte 7, and the same BeginBinary line would be met
// again without end.
TEST(DscParser, NegativeOrHugeByteCountsNeverMoveBackwards) {
    struct Case {
        const char* count;
        size_t fonts;  // 1: the skip ran to the end of the file
    } cases[] = {{"-100", 2}, {"-9223372036854775808", 2}, {"9223372036854775807", 1}, {"99999999999999999999", 2}};
    for (const Case& c : cases) {
        Parsed p = ParseText(kEpsHeader + "%%IncludeFont: Before\n%%BeginBinary: " + c.count + "\n%%IncludeFont: After\n");
        // A skip past the end of the file is no failure, since the header was complete.
        ASSERT_TRUE(p.ok) << c.count;
        EXPECT_EQ(p.result.m_neededFonts.size(), c.fonts) << c.count;
    }
}

TEST(DscParser, SkipsBeyondFourGigabytes) {
    // ParseText would need the whole text in memory, so this test writes its file and runs the
    // parser itself.
    TempDir dir;
    std::string path = dir.file("large.eps");
    // The count lies above 4294967296. Cut to 32 bits it would be 705032704, and parsing would go
    // on in the gap of zero bytes, far in front of the font line.
    const std::string head = kEpsHeader + "%%BeginBinary: 5000000000\n";
    {
        // The inner scope closes the stream, so the file is complete before the parser opens it.
        std::ofstream out(path, std::ios::binary);
        out << head;
        out.seekp(std::streamoff(head.size()) + 5000000000LL);  // sparse: nothing is written in between
        out << "%%IncludeFont: Far\n";
    }
    CDscParseResult result;
    CDscParser parser(0, 2048);
    ASSERT_TRUE(parser.Run(path.c_str(), result));
    EXPECT_EQ(result.m_neededFonts, (CDscStringList{"Far"}));
}

// Three Trailer lines occur, and only the last belongs to the outer document. The first follows a
// second %!PS-Adobe line, the next stands between BeginDocument and EndDocument. EndDocumentSetup
// begins like EndDocument, so comparing only the beginning of the line would take it for one more
// end. The inner box 0 0 5 5 must not fill the deferred one.
TEST(DscParser, EmbeddedDocumentsDoNotEndTheBody) {
    Parsed p = ParseText(
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n"
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 5 5\n%%Trailer\n"
        "%%BeginDocument: (inner.eps)\n%%Trailer\n%%EndDocument\n"
        "%%EndDocumentSetup\n"
        "%%IncludeFont: StillBody\n"
        "%%Trailer\n%%BoundingBox: 0 0 612 792\n");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_boundingBox, CDblRect(0, 0, 612, 792));
    // The name in BeginDocument counts as a file that the document supplies.
    EXPECT_EQ(p.result.m_suppliedFiles, (CDscStringList{"inner.eps"}));
    EXPECT_EQ(p.result.m_neededFonts, (CDscStringList{"StillBody"}));
}

// Begin comments name what the document brings and fill the supplied lists, Include comments name
// what it asks for and fill the needed lists. The two Resource comments choose the list by their
// type word, and the type pattern adds to none of the lists checked here.
TEST(DscParser, BodyResourceComments) {
    Parsed p = ParseText(kEpsHeader +
                         "%%BeginFont: Garamond\n%%BeginFont: Garamond\n"
                         "%%IncludeFont: Futura\n"
                         "%%BeginProcSet: (Adobe Set) 2 1\n"
                         "%%IncludeProcSet: Other 1 0\n"
                         "%%BeginFile: data.ps\n%%IncludeFile: (more.ps)\n"
                         "%%BeginResource: font Bodoni\n%%IncludeResource: procset Third 3 0\n"
                         "%%IncludeResource: file include.ps\n%%IncludeResource: pattern P1\n"
                         "%%BeginFeature: *PageSize A3\n"
                         "%%PageBoundingBox: 0 0 10 10\n%%PageBoundingBox: 0 0 50 60\n");
    ASSERT_TRUE(p.ok);
    const CDscParseResult& r = p.result;
    // Garamond is begun twice and listed once, and Bodoni reaches the same list through
    // BeginResource.
    EXPECT_EQ(r.m_suppliedFonts, (CDscStringList{"Garamond", "Bodoni"}));
    EXPECT_EQ(r.m_neededFonts, (CDscStringList{"Futura"}));
    ASSERT_EQ(r.m_suppliedProcSets.size(), 1u);
    EXPECT_STREQ(r.m_suppliedProcSets[0].m_name, "Adobe Set");
    // One entry comes from IncludeProcSet, the other from IncludeResource with the type procset.
    EXPECT_EQ(r.m_neededProcSets.size(), 2u);
    EXPECT_EQ(r.m_suppliedFiles, (CDscStringList{"data.ps"}));
    EXPECT_EQ(r.m_neededFiles, (CDscStringList{"more.ps", "include.ps"}));
    // The first word of the feature is the key, with its star, and the rest is the value.
    EXPECT_STREQ(r.m_features.at("*PageSize"), "A3");
    // The EPS keeps its box: a page size feature left in it does not apply.
    EXPECT_EQ(r.m_boundingBox, CDblRect(0, 0, 100, 100));
    EXPECT_EQ(r.m_bodyPageBoundingBox, CDblRect(0, 0, 50, 60));
}

TEST(DscParser, AldPageBoundingBoxMerge) {
    struct Case {
        std::string lines;
        CDblRect body;
    } cases[] = {
        {"%ALDPageBoundingBox: 0 0 100 100\n", {0, 0, 100, 100}},
        {"%ALDPageBoundingBox: 10 10 50 50\n%ALDPageBoundingBox: 0 0 100 100\n", {0, 0, 100, 100}},
        {"%ALDPageBoundingBox: 0 0 100.5 100\n%ALDPageBoundingBox: 0.2 0 100.2 99.5\n", {0, 0, 101, 100}},
        {"%ALDPageBoundingBox: 0 0 100 100\n%ALDPageBoundingBox: 0 0 50 50\n", {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        Parsed p = ParseText(kEpsHeader + c.lines);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.result.m_bodyPageBoundingBox, c.body) << c.lines;
    }
}

// Opens a block and leaves it without a position, so that each case can add one or do without it.
const std::string kOpiStart = "%ALDImageFileName: (hires.tif)\n%ALDImageDimensions: 800 600\n";
// Four corner points as x y pairs: (10,20), (10,120), (210,120) and (210,20), an area 200 wide and
// 100 high.
const std::string kOpiPosition = "%ALDImagePosition: 10 20 10 120 210 120 210 20\n";

// An image needs a name and a position before EndObject. When image data is embedded the image is
// dropped, and then the missing position does no harm; with OPI forced the image is kept, so the
// position is needed again. The four data bytes run straight into EndObject, which is recognised
// only if the skip ends on the exact byte.
TEST(DscParser, OpiBlocks) {
    struct Case {
        const char* story;
        std::string block;
        int forceOpi;
        int state;
        size_t images;
    } cases[] = {
        {"complete block", kOpiStart + kOpiPosition + "%%BeginObject: image\n%%EndObject\n", 0, 0, 1},
        {"end before position", kOpiStart + "%%EndObject\n" + kOpiPosition, 0, 5, 0},
        {"embedded data drops the image", kOpiStart + "%%BeginBinary: 4\nDATA%%EndObject\n", 0, 0, 0},
        {"force OPI keeps it", kOpiStart + kOpiPosition + "%%BeginBinary: 4\nDATA%%EndObject\n", 1, 0, 1},
        {"force OPI without position", kOpiStart + "%%BeginData: 4\nDATA%%EndObject\n", 1, 5, 0},
        {"file ends inside", kOpiStart + kOpiPosition, 0, 5, 0},
        {"second name replaces the first",
         kOpiStart + "%ALDImageFileName: (other.tif)\n" + kOpiPosition + "%%EndObject\n", 0, 0, 1},
    };
    for (const Case& c : cases) {
        Parsed p = ParseText(kEpsHeader + "gsave\n" + c.block + "grestore\n%%IncludeFont: After\n", c.forceOpi);
        EXPECT_EQ(p.state, c.state) << c.story;
        EXPECT_EQ(p.result.m_opiImages.size(), c.images) << c.story;
        if (c.state == 0) {
            // The kind is 3 even for the block whose image was dropped, so it does not depend on
            // the number of images.
            EXPECT_EQ(p.result.m_docKind, 3) << c.story;
            // Each case with state 0 has an EndObject, so one font is expected: parsing goes on
            // behind the closed block.
            EXPECT_EQ(p.result.m_neededFonts.size(), c.block.find("EndObject") != std::string::npos ? 1u : 0u) << c.story;
        }
    }
    // The count in the table cannot tell which of the two names won, so the block is parsed once
    // more to look at the fields.
    Parsed p = ParseText(kEpsHeader + kOpiStart + "%ALDImageFileName: (other.tif)\n" + kOpiPosition + "%%EndObject\n");
    ASSERT_EQ(p.result.m_opiImages.size(), 1u);
    EXPECT_STREQ(p.result.m_opiImages[0].m_fileName, "other.tif");
    EXPECT_EQ(p.result.m_opiImages[0].m_width, 0);  // the dimensions belonged to the first image
}

// A picture needs a box that is not empty, unless its name is NoPicture in upper or lower case,
// which gives no image and no error. In the last case the image is already in the list when the
// file ends, so it stays there although the parse fails.
TEST(DscParser, PolyBrushBlocks) {
    struct Case {
        const char* story;
        std::string block;
        int state;
        size_t images;
    } cases[] = {
        {"picture with its box",
         "%%Picture: (photo.tif)\n%%PictureBoundingBox: 0 0 50 50\n%%PolyBrushDataEnd\n", 0, 1},
        {"NoPicture without a box", "%%Picture: nopicture\n%%PolyBrushDataEnd\n", 0, 0},
        {"NoPicture with an empty box", "%%Picture: NoPicture\n%%PictureBoundingBox: 0 0 0 0\n%%PolyBrushDataEnd\n", 0, 0},
        {"picture without a box", "%%Picture: (photo.tif)\n%%PolyBrushDataEnd\n", 5, 0},
        {"picture with an empty box", "%%Picture: photo.tif\n%%PictureBoundingBox: 5 5 5 5\n%%PolyBrushDataEnd\n", 5, 0},
        {"file ends inside", "%%Picture: (photo.tif)\n%%PictureBoundingBox: 0 0 50 50\n", 5, 1},
    };
    for (const Case& c : cases) {
        Parsed p = ParseText("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n%%PolyBrushDataStart\n"
                             "%%JobBoundingBox: 0 0 400 300\n%%TextBoundingBox: 0 0 390 290\n" +
                             c.block);
        EXPECT_EQ(p.state, c.state) << c.story;
        EXPECT_EQ(p.result.m_opiImages.size(), c.images) << c.story;
        if (c.state == 0) {
            EXPECT_EQ(p.result.m_docKind, 2) << c.story;
            // The job box replaces the header's 0 0 10 10, and the text box becomes the page box.
            EXPECT_EQ(p.result.m_boundingBox, CDblRect(0, 0, 400, 300)) << c.story;
            EXPECT_EQ(p.result.m_pageBox, CDblRect(0, 0, 390, 290)) << c.story;
        }
    }
}

// The number behind the # is the plate's offset and the next its length. The offsets lie beyond
// the end of this short text and are still accepted. The last plate has no length and is dropped,
// which leaves three.
TEST(DscParser, SingleFileDcsPlates) {
    Parsed p = ParseText(
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
        "%%PlateFile: (Cyan) EPS #1000 200\n"
        "%%PlateFile: (Magenta) EPS #1200 200\n"
        "%%PlateFile: (PANTONE 185 CVC) EPS #1400 300\n"
        "%%PlateFile: (Broken) EPS #1700\n"
        "%%EndComments\nbody\n");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_docKind, 4);
    ASSERT_EQ(p.result.m_plates.size(), 3u);
    // GetPlate takes a plate number, not a position in the list. Magenta is 1 and the spot colour
    // 4, and number 2, for which no line exists, gives null although the list has three entries.
    EXPECT_EQ(p.result.m_plates.GetPlate(1)->m_offset, 1200u);
    EXPECT_EQ(p.result.m_plates.GetPlate(4)->m_length, 300u);
    EXPECT_EQ(p.result.m_plates.GetPlate(2), nullptr);
}

// A CorelDRAW bitmap of 10 8-bit grey pixels in 2 rows: 22 bytes a row.
std::string CorelFile(const std::string& size, const std::string& data) {
    // The data starts directly behind the CR LF of the bitmap line. The closing font line is found
    // intact only if the skip has the right length.
    return "%!PS-Adobe-2.0 EPSF-2.0\n%%Creator: CorelDRAW 7\n%%BoundingBox: 0 0 10 10\n%%EndComments\n"
           "@rax 1 2 3 4\n" + size + " 0 0 /@cc load @BMP\r\n" + data + "%%IncludeFont: After\n";
}

TEST(DscParser, CorelDrawBitmapsAreSkipped) {
    // Two rows of 22 bytes. The first is a font line that must stay hidden, the second 21 letters
    // and a line feed, 44 bytes in all.
    std::string rows = "%%IncludeFont: InData\n" + std::string(44 - 22 - 1, 'z') + "\n";
    Parsed p = ParseText(CorelFile("10 2 8 1", rows));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_neededFonts, (CDscStringList{"After"}));

    // Formats that are not accepted, and sizes below 0, skip nothing.
    for (const char* size : {"10 2 8 3", "-100 2 8 1", "10 -2 8 1"}) {
        Parsed q = ParseText(CorelFile(size, rows));
        // A bitmap that is not accepted is no error. Its first row is then read like any other
        // line, which brings InData into the list.
        ASSERT_TRUE(q.ok) << size;
        EXPECT_EQ(q.result.m_neededFonts, (CDscStringList{"InData", "After"})) << size;
    }
    // Without the CorelDRAW creator the bitmap is plain body text.
    std::string plain = CorelFile("10 2 8 1", rows);
    plain.replace(plain.find("CorelDRAW"), 9, "Other");
    EXPECT_EQ(ParseText(plain).result.m_neededFonts, (CDscStringList{"InData", "After"}));
}

// A limit of 2048 gives pieces of 2047 characters. The first holds the 9 characters up to the
// title text and 2038 letters. The other 962 letters arrive as a line of their own, which is no
// comment and closes the header because the box is known, so the Creator comes too late.
TEST(DscParser, LongLinesArriveInPieces) {
    Parsed p = ParseText("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%Title: " + std::string(3000, 't') +
                         "\n%%Creator: header over\n", 0, 2048);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_title.GetLength(), 2047 - 9);
    EXPECT_TRUE(p.result.m_creator.IsEmpty());
}

TEST(DscParser, MissingFileAndDosEps) {
    CDscParseResult result;
    CDscParser parser(0, 2048);
    EXPECT_FALSE(parser.Run("/nonexistent/doc.ps", result));
    // State 2 tells of a file that could not be opened, while 4 and 5 tell of its content.
    EXPECT_EQ(parser.GetFailureState(), 2);

    // The binary header of a DOS EPS states where the PostScript part starts and how long it is,
    // so a font line behind that part is not read.
    Parsed p = ParseText(DosEps(kEpsHeader + "%%IncludeFont: Inside\n", 32, "%%IncludeFont: Outside\n"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.result.m_neededFonts, (CDscStringList{"Inside"}));
}

}  // namespace

namespace {

// An EPS that supplies fonts F0 .. F(n-1) in its body and needs every second of them and as many
// others, each twice; the header lists them too.
std::string ManyFontsEps(int n) {
    std::string header = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 800 300\n%%DocumentNeededFonts: N0\n";
    std::string body;
    // With n = 2 the header lists N0, N0, F0, N1 and F1. The body supplies F0 and F1, asks for
    // both of them as well, and asks for N0 and N1 twice each.
    for (int i = 0; i < n; ++i) {
        header += "%%+ N" + std::to_string(i) + " F" + std::to_string(i) + "\n";
        body += "%%BeginFont: F" + std::to_string(i) + "\n%%IncludeFont: F" + std::to_string(i) + "\n";
        body += "%%IncludeFont: N" + std::to_string(i) + "\n%%IncludeFont: N" + std::to_string(i) + "\n";
    }
    return header + "%%EndComments\n" + body + "%%EOF\n";
}

}  // namespace

TEST(DscParser, LargeFontListsKeepTheirOrderWithoutDuplicates) {
    // With a linear search before each insertion, 50000 different names would take about 1.25
    // billion comparisons for one list alone.
    constexpr int kFonts = 50000;
    Parsed p = ParseText(ManyFontsEps(kFonts));
    ASSERT_TRUE(p.ok);
    const CDscParseResult& r = p.result;
    ASSERT_EQ(r.m_suppliedFonts.size(), size_t(kFonts));
    // The F fonts are needed too, but they are also supplied and therefore leave this list.
    ASSERT_EQ(r.m_neededFonts.size(), size_t(kFonts));
    EXPECT_EQ(r.m_allFonts.size(), size_t(2 * kFonts));
    for (int i : {0, 1, 777, kFonts - 1}) {
        EXPECT_STREQ(r.m_suppliedFonts[size_t(i)], ("F" + std::to_string(i)).c_str());
        EXPECT_STREQ(r.m_neededFonts[size_t(i)], ("N" + std::to_string(i)).c_str());
        // Supplied fonts first, then the needed ones that are not supplied.
        EXPECT_STREQ(r.m_allFonts[size_t(i)], ("F" + std::to_string(i)).c_str());
        EXPECT_STREQ(r.m_allFonts[size_t(kFonts + i)], ("N" + std::to_string(i)).c_str());
    }
}
