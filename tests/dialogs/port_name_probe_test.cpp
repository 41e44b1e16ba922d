// Which typed names become printer ports: the shortcuts, LPR destinations, and what an existing or
// new name turns out to be — probed without truncating, blocking on a FIFO or leaving files behind.
#include "dialogs/port_name_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PortShortcutTest, OnlyNumbersOneToNineBecomePorts) {
    struct Case {
        const char* typed;
        const char* port;
        int number;
    } cases[] = {
        {"com3", "COM3:", 3}, {"lpt1", "LPT1:", 1}, {"Lpt9", "LPT9:", 9}, {"LPT0", "LPT0", 0},
        {"LPT10", "LPT10", 0}, {"COM", "COM", 0},   {"printer", "printer", 0},
    };
    for (const Case& c : cases) {
        int number = -1;
        EXPECT_STREQ(NormalizePortShortcut(c.typed, &number).c_str(), c.port) << c.typed;
        EXPECT_EQ(number, c.number) << c.typed;
    }
    EXPECT_EQ(PortShortcutDevice(false, 1), "/dev/lp0");
    EXPECT_EQ(PortShortcutDevice(true, 3), "/dev/ttyS2");
}

class PortProbeTest : public ::testing::Test {
protected:
    PortProbeTest() { m_probe.isHost = [](const std::string& host) { return host == "printhost"; }; }

    bool Accept(const std::string& typed, std::string* accepted = nullptr) {
        CString out;
        const bool ok = m_probe.Accept(typed.c_str(), out);
        if (accepted) *accepted = out.str();
        return ok;
    }
    size_t FilesInDir() const { return size_t(std::distance(fs::directory_iterator(m_dir.path()), {})); }

    TempDir m_dir;
    CPortProbe m_probe;
};

TEST_F(PortProbeTest, AHostBeforeTheColonIsAnLprDestinationOtherwiseAFileName) {
    std::string accepted;
    EXPECT_TRUE(Accept("printhost:queue", &accepted));
    EXPECT_EQ(accepted, "printhost:queue");
    // An unknown host is probed as a file name: created, found ordinary, deleted and refused.
    EXPECT_FALSE(Accept(m_dir.file("nohost:queue")));
    EXPECT_EQ(FilesInDir(), 0u);
}

TEST_F(PortProbeTest, ExistingNamesAreProbedWithoutChangingThem) {
    const std::string file = m_dir.file("print.prn");
    std::ofstream(file) << "kept";
    std::string accepted;
    ASSERT_TRUE(Accept(file, &accepted));
    EXPECT_EQ(accepted, file);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");

    EXPECT_TRUE(Accept("/dev/null"));
    // A spool folder takes print files.
    EXPECT_TRUE(Accept(m_dir.path().string()));
    // A FIFO nobody reads is refused at once instead of waiting for a reader.
    const std::string fifo = m_dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Accept(fifo));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PortProbeTest, NewNamesAreRefusedAndLeaveNothingBehind) {
    EXPECT_FALSE(Accept(m_dir.file("new.prn")));
    EXPECT_FALSE(Accept(m_dir.file("missing/new.prn")));
    EXPECT_EQ(FilesInDir(), 0u);
}

TEST(FolderAccessTest, FoldersFilesAndDiscs) {
    TempDir dir;
    const std::string file = dir.file("file");
    std::ofstream(file) << "x";
    const std::string disc = dir.file("disc drive");
    fs::create_directory(disc);
    const std::string mounts = dir.file("mounts");
    std::ofstream(mounts) << "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " << dir.file("disc\\040drive") << " iso9660 ro 0 0\n";

    EXPECT_EQ(ProbeFolderAccess(dir.path().c_str(), mounts.c_str()), FOLDER_WRITABLE);
    EXPECT_EQ(ProbeFolderAccess(file.c_str(), mounts.c_str()), FOLDER_MISSING);
    EXPECT_EQ(ProbeFolderAccess(dir.file("none").c_str(), mounts.c_str()), FOLDER_MISSING);
    EXPECT_EQ(ProbeFolderAccess(disc.c_str(), mounts.c_str()), FOLDER_READ_ONLY);
    EXPECT_EQ(ProbeFolderAccess((disc + "/").c_str(), mounts.c_str()), FOLDER_READ_ONLY);
}

}  // namespace
