// "qvui7 -p job": the sample job, saved by the run command's tool, printed by the layout program from
// its command line without a window through the stand-in TIFF driver: one page per sheet in the port's
// file, the print log, and an exit code that tells success.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dot_tiff.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the program with its arguments in env (name=value added to the test's own); its exit code, or
// -1 when it had to be killed after two minutes.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ShellPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({CALDERINE_SAMPLE_PRINT, m_dir.path().string(), "--reload"}, {}), 0);
        m_env = {"CALDERINE_HOME=" + m_dir.file("config"), "XDG_RUNTIME_DIR=" + m_runtime.path().string(),
                 "QT_QPA_PLATFORM=offscreen"};
    }
    std::string Output() const { return m_dir.file("job.tif"); }
    std::string Log() const { return ReadWholeFile(m_dir.file("print.log")); }

    TempDir m_dir, m_runtime;
    std::vector<std::string> m_env;
};

TEST_F(ShellPrintTest, PrintsTheSampleJobFromTheCommandLineAndExits) {
    const std::string before = Log();
    ASSERT_EQ(RunProgram({CALDERINE_QVUI7, "-p", m_dir.file("sample.job")}, m_env), 0);
    const std::vector<DotPage> pages = ReadDotPages(Output());
    ASSERT_EQ(pages.size(), 2u);
    // The same sheets as the tool printed one by one.
    for (int i = 0; i < 2; ++i) {
        const std::vector<DotPage> sheet = ReadDotPages(m_dir.file("sheet-" + std::to_string(i + 1) + ".tif"));
        ASSERT_EQ(sheet.size(), 1u);
        EXPECT_EQ(pages[i].samples, 4);
        EXPECT_EQ(pages[i].bits, 1);
        EXPECT_EQ(pages[i].width, sheet[0].width);
        EXPECT_EQ(pages[i].height, sheet[0].height);
    }
    // The print is logged after the tool's own.
    EXPECT_GT(Log().size(), before.size());
}

// A printer driver that cannot be loaded would ask for another print environment; without a window
// the program asks nothing and ends with an error.
TEST_F(ShellPrintTest, APrinterThatCannotLoadEndsWithAnErrorWithoutAsking) {
    bool changed = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.file("config"))) {
        if (!entry.is_regular_file()) continue;
        std::string text = ReadWholeFile(entry.path().string());
        const size_t at = text.find("DriverLib=JetTiff.dll");
        if (at == std::string::npos) continue;
        text.replace(at, std::strlen("DriverLib=JetTiff.dll"), "DriverLib=NoSuchDriver.dll");
        std::ofstream(entry.path()) << text;
        changed = true;
    }
    ASSERT_TRUE(changed) << "no settings file names the stand-in driver";
    const int code = RunProgram({CALDERINE_QVUI7, "-p", m_dir.file("sample.job")}, m_env);
    EXPECT_NE(code, -1) << "the program waited for an answer";
    EXPECT_NE(code, 0);
}

TEST_F(ShellPrintTest, AMissingJobEndsWithAnError) {
    EXPECT_NE(RunProgram({CALDERINE_QVUI7, "-p", m_dir.file("none.job")}, m_env), 0);
}

}  // namespace
