// COpiFilter over documents scanned by the document scanner, as a rip sends them.
#include "postscript/opi_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postscript/dsc_info.h"
#include "postscript/dsc_scanner.h"
#include "postscript/ps_input_file.h"
#include "tests/postscript/ps_fixture.h"

namespace {

// Output and consumed differ as soon as a placeholder is replaced: consumed counts bytes of the
// input, including dropped ones, while the chunk lengths add up to the output.
struct Filtered {
    std::string output;
    std::vector<size_t> chunkLengths;
    uint64_t consumed = 0;
};

Filtered Filter(const std::string& path, const CDscInfo& info) {
    CPsInputFile input;
    EXPECT_TRUE(input.Open(path.c_str()));
    COpiFilter filter(&input, &info);
    Filtered result;
    const char* chunk;
    size_t length;
    // ReadChunk returns the input bytes it used, and 0 ends the loop. The data is copied at once,
    // before the next call can replace the chunk.
    while (size_t consumed = filter.ReadChunk(chunk, length)) {
        result.output.append(chunk, length);
        result.chunkLengths.push_back(length);
        result.consumed += consumed;
    }
    // The final call has to set the length to 0 too, not leave it as it was.
    EXPECT_EQ(length, 0u);
    return result;
}

const std::string kHeader = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 400 400\n%%EndComments\n";

// An OPI block for the file name value `name`, whose placeholder holds `data`.
std::string OpiBlock(const std::string& name, const std::string& data, const char* eol = "\n") {
    // The position lists four corners as x y pairs. The data is followed directly by the EndObject
    // comment, so it must bring its own line end.
    return "%ALDImageFileName: " + name + eol + "%ALDImageDimensions: 800 600" + eol +
           "%ALDImageCropRect: 0 0 800 600" + eol + "%ALDImagePosition: 10.5 20 10.5 120.25 210 120.25 210 20" +
           eol + "%%BeginObject: image" + eol + data + "%%EndObject" + eol;
}

std::string Substitution(const std::string& name) {
    // The doubled backslash puts a PostScript escape into the string, not a real line feed. The
    // lines end in CR LF whatever the document uses. The numbers are left, top, right and bottom
    // of the corners in OpiBlock: 10.5, 120.25, 210 and 20.
    return "(Substituting OPI image " + name + "\\n) print flush\r\n" +
           "10.500000 120.250000 210.000000 20.000000 .ZelqEraseImage\r\n";
}

class OpiFilterTest : public ::testing::Test {
protected:
    // Scans the document as the rip's owner does, then filters it.
    Filtered ScanAndFilter(const std::string& document) {
        // The filter replaces just the images the scan recorded, so the scan must come first.
        // Tests that call this in a loop and expect one image rely on each scan starting info
        // afresh.
        const std::string path = WriteFixture(dir, "doc.ps", document);
        EXPECT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
        return Filter(path, info);
    }
    TempDir dir;
    CDscInfo info;
};

TEST_F(OpiFilterTest, DocumentsWithoutSubstitutionPassByteForByte) {
    const std::string longComment = "%" + std::string(19999, 'c') + "\n";
    // The binary case gives its length of 10 explicitly, because a plain literal would end at its
    // first zero byte.
    const struct {
        const char* story;
        std::string document;
    } cases[] = {
        {"no OPI comments", kHeader + "newpath 0 0 moveto\r\n(100%) show\n%%EOF\n"},
        {"a percent sign in the middle of a line", kHeader + "a % b\nc %%EndObject\n"},
        {"BeginObject without a pending image", kHeader + "%%BeginObject: x\nkept\n%%EndObject\nafter\n"},
        {"a 20000-byte comment line", kHeader + longComment + "%%BeginObject: x\nkept\n"},
        {"a last comment without a line end", kHeader + "showpage\n%%EOF"},
        {"binary bytes", kHeader + std::string("\0\x80\xff\r\r\n%\0%\n", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Filtered f = ScanAndFilter(c.document);
        EXPECT_EQ(f.output, c.document);
        EXPECT_EQ(f.consumed, c.document.size());
    }
}

TEST_F(OpiFilterTest, ReplacesARecordedPlaceholder) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        // The second character is the terminating zero for the one-character line ends, so it
        // tells CR LF from the other two.
        SCOPED_TRACE(eol[1] ? "CR LF" : eol[0] == '\r' ? "CR" : "LF");
        const std::string before = kHeader + "gsave\n";
        const std::string start = OpiBlock("(hires.tif)", "", eol);
        const std::string beginLine = std::string("%%BeginObject: image") + eol;
        // Everything down to the BeginObject line stays in the output; the substitution takes the
        // place of the data after it, and EndObject is kept.
        const std::string head = start.substr(0, start.find("%%BeginObject")) + beginLine;
        const std::string document =
            before + head + "placeholder image data\n" + "%%EndObject" + eol + "grestore\n";
        Filtered f = ScanAndFilter(document);
        ASSERT_EQ(info.m_opiImages.size(), 1u);
        // With CR LF the LF follows the substitution: it belongs to the dropped placeholder.
        EXPECT_EQ(f.output, before + head.substr(0, head.size() - (eol[1] ? 1 : 0)) + Substitution("hires.tif") +
                                "%%EndObject" + eol + "grestore\n");
    }
}

TEST_F(OpiFilterTest, ImagesTheScanDidNotRecordPassUnchanged) {
    const std::string document = kHeader + OpiBlock("(a.tif)", "placeholder\n") + "after\n";
    const std::string path = WriteFixture(dir, "doc.ps", document);
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    ASSERT_EQ(info.m_opiImages.size(), 1u);
    // Each copy differs from the scanned record in a single point, the position by 0.25 or the
    // name by the case of one letter. Either is enough for the image not to match, and the whole
    // block, placeholder included, then passes through.
    const CDscInfo moved = [&] {
        CDscInfo i = info;
        i.m_opiImages[0].m_position.left += 0.25;
        return i;
    }();
    const CDscInfo renamed = [&] {
        CDscInfo i = info;
        i.m_opiImages[0].m_fileName = "A.tif";
        return i;
    }();
    const CDscInfo none;
    for (const CDscInfo* other : {&moved, &renamed, &none}) EXPECT_EQ(Filter(path, *other).output, document);
}

TEST_F(OpiFilterTest, SubstitutesAcrossChunkBoundaries) {
    const std::string block = OpiBlock("(a.tif)", "");
    const std::string head = block.substr(0, block.find("%%EndObject"));
    const std::string nameLine = block.substr(0, block.find('\n') + 1);
    const std::string beforeBegin = head.substr(0, head.find("%%BeginObject"));
    const struct {
        const char* story;
        size_t beforeBoundary;  // output bytes up to the line that fills the first chunk
        std::string endOfFirstChunk;
    } cases[] = {
        {"the file name line fills the first chunk", nameLine.size(), nameLine},
        {"the BeginObject line fills it, skipping starts with the next", head.size(), Substitution("a.tif")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // The filler is sized so that the line under test ends 4 bytes past kChunkSize: the header
        // cancels out, leaving kChunkSize - beforeBoundary + 3 letters and header together, plus 1
        // for the line feed. The line before it still ends below the limit, so this one closes the
        // chunk.
        const std::string filler =
            kHeader + std::string(COpiFilter::kChunkSize - kHeader.size() - c.beforeBoundary + 3, 'f') + "\n";
        const std::string document = filler + OpiBlock("(a.tif)", std::string(50000, 'd') + "\n") + "tail\n";
        Filtered f = ScanAndFilter(document);
        ASSERT_EQ(info.m_opiImages.size(), 1u);
        EXPECT_EQ(f.output, filler + head + Substitution("a.tif") + "%%EndObject\ntail\n");
        EXPECT_EQ(f.consumed, document.size());
        // The 50000 dropped bytes count as consumed but produce no output, so the rest fits into
        // one second chunk.
        ASSERT_EQ(f.chunkLengths.size(), 2u);
        const std::string first = f.output.substr(0, f.chunkLengths[0]);
        // A chunk may run past kChunkSize, because a line, or a substitution that follows it, is
        // not split.
        EXPECT_GE(first.size(), COpiFilter::kChunkSize);
        EXPECT_EQ(first.substr(first.size() - c.endOfFirstChunk.size()), c.endOfFirstChunk);
    }
}

TEST_F(OpiFilterTest, FileNamesBecomeSafePostScriptStrings) {
    // This name has no enclosing parentheses, so those inside it belong to the name. They come out
    // escaped with a backslash, and the path's own backslashes become slashes, since PostScript
    // would read them as escapes.
    const std::string document = kHeader + OpiBlock("C:\\img\\a)b(.tif", "x\n");
    Filtered f = ScanAndFilter(document);
    ASSERT_EQ(info.m_opiImages.size(), 1u);
    EXPECT_NE(f.output.find(Substitution("C:/img/a\\)b\\(.tif")), std::string::npos) << f.output;
}

TEST_F(OpiFilterTest, ADocumentEndingInsideAPlaceholderJustEnds) {
    const std::string document = kHeader + OpiBlock("(a.tif)", "data\n") + "after\n";
    const std::string path = WriteFixture(dir, "doc.ps", document);
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    // The whole document is scanned but a cut copy is filtered, so the image has its record while
    // its EndObject never arrives. The substitution is already written when the input ends, and
    // the dropped data still counts as consumed.
    const std::string truncated = document.substr(0, document.find("%%EndObject"));
    Filtered f = Filter(WriteFixture(dir, "cut.ps", truncated), info);
    EXPECT_EQ(f.output, truncated.substr(0, truncated.find("data")) + Substitution("a.tif"));
    EXPECT_EQ(f.consumed, truncated.size());
}

}  // namespace

namespace {

// Tens of thousands of image blocks (one record twice): each block finds its record and is replaced.
TEST_F(OpiFilterTest, ManyImageBlocksAreEachSubstitutedOnce) {
    constexpr int kImages = 20000;
    std::string document = kHeader, expected = kHeader;
    for (int i = 0; i < kImages; ++i) {
        // The remainder makes the last block, 19999, use img0 again. That gives 20000 records with
        // 19999 different names, the highest being img19998.
        const std::string name = "(img" + std::to_string(i % (kImages - 1)) + ".tif)";
        document += OpiBlock(name, "placeholder\n");
    }
    document += "%%EOF\n";
    Filtered f = ScanAndFilter(document);
    ASSERT_EQ(info.m_opiImages.size(), size_t(kImages));
    size_t count = 0;
    // Counts the substitutions in the output; starting one past each hit keeps the search from
    // finding the same one again.
    for (size_t at = f.output.find("(Substituting OPI image "); at != std::string::npos;
         at = f.output.find("(Substituting OPI image ", at + 1))
        ++count;
    EXPECT_EQ(count, size_t(kImages));
    EXPECT_NE(f.output.find(Substitution("img0.tif")), std::string::npos);
    EXPECT_NE(f.output.find(Substitution("img19998.tif")), std::string::npos);
    // Not one block may have kept its placeholder, the repeated name included.
    EXPECT_EQ(f.output.find("placeholder"), std::string::npos);
}

}  // namespace
