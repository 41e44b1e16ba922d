/*
 * Checks the file classes on a temporary folder: open errors, status, reading and writing on disk
 * and in memory, and saving by replacement. Failures arrive in two ways, as false with a filled
 * CFileException from Open and Create, or as a thrown CFileException from the constructor and
 * Seek. CSaveFile is used in the order Create, Write, Commit, and the target keeps its old content
 * until the last step.
 */
#include "platform/base/file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Counts regular files, so a temporary file left behind by a save would show as a second one.
int FilesIn(const TempDir& dir) {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) n += entry.is_regular_file();
    return n;
}

}  // namespace

TEST(File, OpenFailuresReportTheirCause) {
    TempDir dir;
    WriteWholeFile(dir.file("plain"), "x");
    // A missing parent folder gives the same cause as a missing file. A regular file used as a
    // folder gives badPath, and a folder opened as a file gives accessDenied.
    struct Case { std::string path; unsigned flags; int cause; } cases[] = {
        {dir.file("missing"), CFile::modeRead, CFileException::fileNotFound},
        {dir.file("no/such/folder"), CFile::modeWrite | CFile::modeCreate, CFileException::fileNotFound},
        {dir.file("plain/child"), CFile::modeRead, CFileException::badPath},
        {dir.path().string(), CFile::modeRead, CFileException::accessDenied},
    };
    for (const auto& c : cases) {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error)) << c.path;
        EXPECT_EQ(error.m_cause, c.cause) << c.path;
        EXPECT_EQ(error.m_strFileName, c.path.c_str());
    }
    EXPECT_THROW(CFile(dir.file("missing").c_str(), CFile::modeRead), CFileException);
}

TEST(File, StatusHasSixtyFourBitSizesAndTheModificationTime) {
    TempDir dir;
    std::string path = dir.file("big.jet");
    {
        CFile file(path.c_str(), CFile::modeWrite | CFile::modeCreate);
        // This is 5368709120 bytes, more than 32 bits can hold, so a size cut to 32 bits would
        // show in the checks.
        file.SetLength(5ull << 30);
        EXPECT_EQ(file.GetLength(), 5ull << 30);
    }
    // The first value is the access time, the second the modification time; they differ so that a
    // mix-up shows. The file was closed above, so no later write moves the time again.
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, std::int64_t(5) << 30);
    EXPECT_EQ(status.m_mtime, 1234567890);
    EXPECT_EQ(status.m_szFullName, path.c_str());
    EXPECT_EQ(status.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(dir.file("missing").c_str(), status));
}

TEST(File, ReadWriteSeekOnFilesAndMemory) {
    TempDir dir;
    CFile disk(dir.file("f").c_str(), CFile::modeReadWrite | CFile::modeCreate);
    CMemFile memory;
    // Both kinds are driven through CFile pointers, so the memory file has to give the same
    // positions, counts and errors as the disk file.
    for (CFile* file : {static_cast<CFile*>(&disk), static_cast<CFile*>(&memory)}) {
        file->Write("abcdef", 6);
        // Position 6 less 4 is 2. The read then asks for 8 bytes and gets the 4 that remain, so a
        // short count marks the end and is no error.
        EXPECT_EQ(file->Seek(-4, CFile::current), 2u);
        char buffer[8] = {};
        EXPECT_EQ(file->Read(buffer, sizeof buffer), 4u);
        EXPECT_STREQ(buffer, "cdef");
        file->SetLength(3);
        EXPECT_EQ(file->SeekToEnd(), 3u);
        // Going back 10 from position 3 would give -7, and a position before the start throws.
        EXPECT_THROW(file->Seek(-10, CFile::current), CFileException);
    }
}

TEST(File, SaveFileReplacesOnlyOnCommit) {
    TempDir dir;
    std::string path = dir.file("job.qvj");
    WriteWholeFile(path, "old");
    chmod(path.c_str(), 0640);
    {
        // Destroyed at the end of the block without Commit, which has to drop the partial data and
        // its temporary file.
        CSaveFile abandoned;
        ASSERT_TRUE(abandoned.Create(path.c_str()));
        abandoned.Write("partial", 7);
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(FilesIn(dir), 1);

    CSaveFile save;
    ASSERT_TRUE(save.Create(path.c_str()));
    save.Write("new", 3);
    EXPECT_EQ(ReadWholeFile(path), "old");
    save.Commit();
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(FilesIn(dir), 1);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The replacing file has to take over the mode set above, not the one a new file would get.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    CSaveFile noFolder;
    CFileException error;
    EXPECT_FALSE(noFolder.Create(dir.file("none/job.qvj").c_str(), &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}
