/*
 * Writes small files into a temporary folder and reads them back through CPsInputFile, comparing
 * line splits, lengths and positions. Open takes a whole file, or switches to section mode when it
 * finds a full DOS EPS header; OpenSection gets its offset and length from the caller. Within a
 * section, positions and the length count from the section's start, and its end acts as the end of
 * the file.
 */
#include "postscript/ps_input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/postscript/ps_fixture.h"

namespace {

// Drains the file from its current position until ReadLine gives null. size includes the
// terminating null, so a piece holds at most size - 1 characters.
std::vector<std::string> ReadAllLines(CPsInputFile& file, int size) {
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (file.ReadLine(buffer.data(), size)) lines.emplace_back(buffer.data());
    return lines;
}

// A CR or LF takes at most one more CR or LF with it, in either order, and both stay in the line.
// Three LFs after "a" therefore give "a\n\n" and then a line of "\n".
TEST(PsInputFile, LineEndsPairUpToOneCharacter) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc\r\ndef", {"abc\r\n", "def"}},
        {"a\n\rb\r\rc\n\nd", {"a\n\r", "b\r\r", "c\n\n", "d"}},
        {"a\n\n\nb", {"a\n\n", "\n", "b"}},
        {"a\rb", {"a\r", "b"}},
        {"", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        CPsInputFile file;
        ASSERT_TRUE(file.Open(WriteFixture(dir, "lines.ps", c.bytes).c_str()));
        EXPECT_EQ(ReadAllLines(file, 100), c.lines) << c.bytes;
    }
}

TEST(PsInputFile, LongLineArrivesInPiecesOfTheBufferSize) {
    TempDir dir;
    CPsInputFile file;
    ASSERT_TRUE(file.Open(WriteFixture(dir, "long.ps", std::string(3000, 'a') + "\nnext\n").c_str()));
    auto lines = ReadAllLines(file, 2049);
    ASSERT_EQ(lines.size(), 3u);
    // A 2049-byte buffer leaves room for 2048 characters, so 3000 letters split into 2048 and 952,
    // and the line end comes with the second piece.
    EXPECT_EQ(lines[0], std::string(2048, 'a'));
    EXPECT_EQ(lines[1], std::string(952, 'a') + "\n");
    EXPECT_EQ(lines[2], "next\n");
}

TEST(PsInputFile, ShortFileAndPlainFileOpenWithoutSection) {
    TempDir dir;
    CPsInputFile file;
    // The magic alone, shorter than a header.
    ASSERT_TRUE(file.Open(WriteFixture(dir, "short.eps", "\xC5\xD0\xD3\xC6%!PS").c_str()));
    EXPECT_FALSE(file.IsSectionMode());
    // Four magic bytes and "%!PS" make 8 bytes. Position 0 shows that probing for a header
    // consumed nothing.
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST(PsInputFile, DosEpsReadsExactlyItsPostScriptSection) {
    TempDir dir;
    // The first line is 24 bytes with its LF and the last LF is one more, hence 1000 - 25 letters.
    std::string postscript = "%!PS-Adobe-3.0 EPSF-3.0\n" + std::string(1000 - 25, 'p') + "\n";
    ASSERT_EQ(postscript.size(), 1000u);
    std::string path = WriteFixture(dir, "dos.eps", DosEps(postscript, 30, "TIFFPREVIEWDATA"));

    CPsInputFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_TRUE(file.IsSectionMode());
    EXPECT_EQ(file.GetLength(), 1000u);
    EXPECT_EQ(file.GetPosition(), 0u);
    std::string all;
    for (const auto& line : ReadAllLines(file, 100)) all += line;
    EXPECT_EQ(all, postscript);
    EXPECT_EQ(file.GetPosition(), 1000u);
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

    EXPECT_EQ(file.Seek(10, CPsInputFile::begin), 10u);
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), postscript.substr(10, 4));
    // 1000 - 4 = 996. The 16-byte read then stops after 4 bytes, although the tail follows in the
    // file.
    EXPECT_EQ(file.Seek(-4, CPsInputFile::end), 996u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    // The file has 30 bytes ahead of the section, but a position before the section's start is
    // still refused.
    EXPECT_THROW(file.Seek(-1, CPsInputFile::begin), CPsFileException);
}

TEST(PsInputFile, SectionStopsLinesAndPushBackAtItsEnd) {
    TempDir dir;
    // "HEADER\n" is 7 bytes, so offset 7 is the "a". Length 3 ends after the CR and length 6 after
    // "cd".
    std::string path = WriteFixture(dir, "dcs.eps", "HEADER\nab\r\ncd\nTAIL");
    CPsInputFile file;
    // The section ends between CR and LF: the LF is not part of it.
    ASSERT_TRUE(file.OpenSection(path.c_str(), 7, 3));
    EXPECT_EQ(ReadAllLines(file, 100), (std::vector<std::string>{"ab\r"}));
    EXPECT_EQ(file.GetPosition(), 3u);
    ASSERT_TRUE(file.OpenSection(path.c_str(), 7, 6));
    EXPECT_EQ(ReadAllLines(file, 100), (std::vector<std::string>{"ab\r\n", "cd"}));

    ASSERT_TRUE(file.OpenSection(path.c_str(), 7, 0));
    char buffer[8];
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(PsInputFile, UngetCharAndSeekKeepThePosition) {
    TempDir dir;
    CPsInputFile file;
    ASSERT_TRUE(file.Open(WriteFixture(dir, "f.ps", "abcdef\n").c_str()));
    char buffer[4];
    ASSERT_EQ(file.Read(buffer, 3), 3u);
    file.UngetChar('c');
    // Three bytes read and one pushed back give 2. The next read joins the pushed-back "c" with
    // "d" from the file and ends at 4, from where -1 leads to 3.
    EXPECT_EQ(file.GetPosition(), 2u);
    ASSERT_EQ(file.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    EXPECT_EQ(file.Seek(-1, CPsInputFile::current), 3u);
    EXPECT_EQ(file.Seek(0, CPsInputFile::end), 7u);
}

TEST(PsInputFile, OpenFailuresNameTheirCause) {
    TempDir dir;
    CPsInputFile file;
    CPsFileException error;
    EXPECT_FALSE(file.Open(dir.file("missing.ps").c_str(), &error));
    EXPECT_EQ(error.m_cause, CPsFileException::fileNotFound);
    EXPECT_FALSE(file.IsOpen());
}

TEST(PsInputFile, ReadErrorRaisesFileException) {
    TempDir dir;
    CPsInputFile folder;
    EXPECT_FALSE(folder.Open(dir.path().c_str()));  // only regular files open
    CPsInputFile file;
    ASSERT_TRUE(file.Open("/proc/self/mem"));  // a regular file whose reads fail for everyone
    char buffer[8];
    // ReadLine gives null and Read gives 0 at the end of a file, so a failed read has to throw to
    // be told apart from it.
    EXPECT_THROW(file.ReadLine(buffer, sizeof buffer), CPsFileException);
    EXPECT_THROW(file.Read(buffer, sizeof buffer), CPsFileException);
}

}  // namespace
