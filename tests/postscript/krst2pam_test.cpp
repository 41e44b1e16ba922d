// krst2pam, run as a program on rasters from the writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/gs/krst_writer.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// The environment variable wins. Otherwise the path is derived from the running test through
// Linux's /proc: a test at /b/tests/t looks for /b/bin/krst2pam.
std::string ToolPath() {
    if (const char* bin = std::getenv("CALDERINE_BIN_DIR")) return std::string(bin) + "/krst2pam";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/krst2pam").string();
}

// Answers the tool's exit code, or -1 if it could not be started or was ended by a signal; exit
// codes are 0 to 255, so the two cannot be confused.
int RunTool(const std::string& raster, const std::string& pam) {
    const std::string tool = ToolPath();
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(raster.c_str()),
                               const_cast<char*>(pam.c_str()), nullptr};
    pid_t pid;
    // posix_spawn returns an error number directly, so anything but 0 is a failure and pid must
    // not be used.
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Krst2Pam, WritesTheDecodedPixelsWithPaperForUnwrittenOnes) {
    TempDir dir;
    const std::string raster = dir.file("r.krst"), pam = dir.file("r.pam");
    CKrstWriter writer;
    ASSERT_EQ(writer.Open(raster.c_str(), 3, 2, 3), CKrstWriter::krstOk);
    // The skip array has one byte per pixel, not per channel: the 1 marks the middle pixel, so its
    // 4, 5, 6 come out as FF FF FF.
    const BYTE row0[] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, skip0[] = {0, 1, 0};
    const BYTE row1[] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(writer.WriteRow(row0, skip0), CKrstWriter::krstOk);
    ASSERT_EQ(writer.WriteRow(row1), CKrstWriter::krstOk);
    ASSERT_EQ(writer.Close(), CKrstWriter::krstOk);

    ASSERT_EQ(RunTool(raster, pam), 0);
    std::string expected = "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    // The explicit length keeps the comparison binary: 3 pixels of 3 bytes for each row.
    expected += std::string("\x01\x02\x03\xFF\xFF\xFF\x07\x08\x09", 9) + std::string(9, '\x09');
    EXPECT_EQ(ReadWholeFile(pam), expected);
}

TEST(Krst2Pam, ADamagedRasterFailsWithoutOutput) {
    TempDir dir;
    const std::string raster = dir.file("r.krst"), pam = dir.file("r.pam");
    CKrstWriter writer;
    ASSERT_EQ(writer.Open(raster.c_str(), 300, 2, 4), CKrstWriter::krstOk);
    // 300 pixels of 4 channels make 1200 bytes a row.
    std::vector<BYTE> row(1200);
    for (size_t i = 0; i < row.size(); ++i) row[i] = BYTE(i * 7);
    ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
    ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
    ASSERT_EQ(writer.Close(), CKrstWriter::krstOk);
    // Cut after Close, when the file has its full size, so the end of the raster is what gets
    // lost.
    std::filesystem::resize_file(raster, std::filesystem::file_size(raster) - 100);

    EXPECT_EQ(RunTool(raster, pam), 1);
    EXPECT_FALSE(std::filesystem::exists(pam));
    EXPECT_EQ(RunTool(dir.file("missing.krst"), pam), 1);
}

}  // namespace
