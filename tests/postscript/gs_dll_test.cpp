// The interpreter library binding against the stand-in library: loading and its codes, the state
// machine, callback dispatch, and the runner's pieces, polls, procsets and documents.
#include "postscript/gs_dll.h"
#include "postscript/gs_runner.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "postscript/dsc_info.h"
#include "tests/platform/base/scoped_env.h"
#include "tests/postscript/gs_fake.h"
#include "tests/postscript/ps_fixture.h"

namespace {

// Counts "cont N" lines of the fake's log, in order.
std::vector<int> Pieces(const std::string& log) {
    std::vector<int> pieces;
    size_t at = 0;
    while ((at = log.find("cont ", at)) != std::string::npos) {
        // Skips the five characters of "cont "; stoi stops at the line's end. A log with "cont
        // 2048" and "cont 904" gives {2048, 904}.
        pieces.push_back(std::stoi(log.substr(at + 5)));
        at += 5;
    }
    return pieces;
}

// revision is what the caller asks for. It must equal the library's answer, so 9540 is refused.
struct LoadCase {
    const char* name;
    const char* library;
    long revision;  // the fake answers 10000
    int code;
};

// A library that opens but has the wrong revision or lacks an entry must be let go again, so
// IsLoaded is checked after every case and not just after a failed open.
TEST(GsDllLoad, AnswersItsCodesAndKeepsNothingLoadedAfterAFailure) {
    const LoadCase cases[] = {
        {"matching revision", FAKE_GSDLL, 10000, CGsDll::gsOk},
        {"other revision", FAKE_GSDLL, 9540, CGsDll::gsWrongRevision},
        {"missing entry", FAKE_GSDLL_NO_DRAW, 10000, CGsDll::gsMissingEntry},
        {"no such library", "/nonexistent/libnothing.so", 10000, CGsDll::gsLoadFailed},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGsLib fake;
        CGsDll dll;
        EXPECT_EQ(dll.Load(c.library, c.revision), c.code);
        EXPECT_EQ(dll.IsLoaded(), c.code == CGsDll::gsOk);
        if (c.code == CGsDll::gsOk) {
            // Loading again while loaded is no error.
            EXPECT_EQ(dll.Load(c.library, c.revision), CGsDll::gsOk) << "loading twice";
        }
    }
}

// The copied library lies in one of the two folders at a time, so each round shows that this
// folder is searched. The plugins folder exists in both rounds, and is empty in the first.
TEST(GsDllLoad, FallsBackToTheProgramFolderAndThenThePluginFolder) {
    for (const char* folder : {"", "plugins"}) {
        SCOPED_TRACE(*folder ? folder : "program folder");
        TempDir exe;
        std::filesystem::create_directories(exe.path() / "plugins");
        std::filesystem::copy_file(FAKE_GSDLL, exe.path() / folder / "fakegs.so");
        // Makes the temporary folder count as the program folder for this round.
        ScopedEnv bin("CALDERINE_BIN_DIR", exe.path().c_str());
        CGsDll dll;
        // A Windows-style path elsewhere: only its file part can be found.
        EXPECT_EQ(dll.Load("C:\\Programs\\Gs\\fakegs.so", 10000), CGsDll::gsOk) << dll.GetLoadError().c_str();
    }
}

// Walks through the three states: no library, loaded but not started, and started. Calls made in
// the wrong state answer with their own code and leave nothing in the log.
TEST(GsDllState, StartStopAndExecuteFollowTheStates) {
    FakeGsLib fake;
    CGsDll dll;
    char arg0[] = "gs";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(dll.Init(nullptr, 1, argv), CGsDll::gsNoLibrary);
    EXPECT_EQ(dll.Execute("x", 1), CGsDll::gsNoLibrary);
    EXPECT_EQ(dll.Exit(), CGsDll::gsNoLibrary);
    ASSERT_EQ(dll.Load(FAKE_GSDLL, 10000), 0);
    EXPECT_EQ(dll.Execute("x", 1), CGsDll::gsNotStarted);
    EXPECT_EQ(dll.Exit(), CGsDll::gsNotStarted);
    EXPECT_EQ(dll.Init(nullptr, 1, argv), 0);
    EXPECT_EQ(dll.Init(nullptr, 1, argv), CGsDll::gsAlreadyStarted);
    EXPECT_EQ(dll.Execute("abc", 3), 0);
    EXPECT_EQ(dll.Restart(1, argv), 0);
    EXPECT_EQ(dll.Exit(), 0);
    // The second session has no Execute and still logs begin and end, so these belong to starting
    // and stopping, and Execute adds just the "cont" line. The refused second Init left no trace,
    // and Restart is an exit followed by a new init with the library kept loaded.
    EXPECT_EQ(fake.Log(), "revision\ninit [gs]\nbegin\ncont 3\nend\nexit\ninit [gs]\nbegin\nend\nexit\n");
}

// Once the interpreter has failed, the running execution must not be closed with "end", but the
// interpreter must still be exited. The log shows "exit" directly after the failed "cont 1",
// although the test itself calls just Unload.
TEST(GsDllState, AFailedExecuteSkipsTheEndOfExecution) {
    FakeGsLib fake;
    CGsDll dll;
    char arg0[] = "gs";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(dll.Load(FAKE_GSDLL, 10000), 0);
    ASSERT_EQ(dll.Init(nullptr, 1, argv), 0);
    // The first value is the result of init, the second that of execution.
    fake.SetResults(0, -100);
    EXPECT_EQ(dll.Execute("x", 1), -100);
    dll.Unload();
    EXPECT_FALSE(dll.IsLoaded());
    EXPECT_EQ(fake.Log(), "revision\ninit [gs]\nbegin\ncont 1\nexit\n");
}

// The library stays loaded after the failure, so Execute answers gsNotStarted and not gsNoLibrary.
TEST(GsDllState, AFailedInitLeavesTheInterpreterStopped) {
    FakeGsLib fake;
    fake.SetResults(-100, 0);
    CGsDll dll;
    char arg0[] = "gs";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(dll.Load(FAKE_GSDLL, 10000), 0);
    EXPECT_EQ(dll.Init(nullptr, 1, argv), -100);
    EXPECT_FALSE(dll.IsStarted());
    EXPECT_EQ(dll.Execute("x", 1), CGsDll::gsNotStarted);
}

// Each handler appends one entry to calls, so a single string shows which ran, with what values
// and in which order. The answers 7, 2 and 1 differ, so a result passed back from the wrong
// handler would be noticed.
class RecordingDll : public CGsDll {
public:
    int OnStdin(char*, int length) override { return calls += "stdin " + std::to_string(length) + ";", 7; }
    int OnStdout(const char* text, int length) override { return calls += "stdout " + std::string(text, size_t(length)) + ";", 2; }
    void OnDevice(void*, bool opened) override { calls += std::string("device ") + (opened ? "open;" : "closed;"); }
    void OnSync(void*) override { calls += "sync;"; }
    void OnPage(void*) override { calls += "page;"; }
    void OnSize(void*, int w, int h) override { calls += "size " + std::to_string(w) + "x" + std::to_string(h) + ";"; }
    int OnPoll() override { return calls += "poll;", 1; }
    void OnRows(long done, long total) override { calls += "rows " + std::to_string(done) + "/" + std::to_string(total) + ";"; }
    void OnExtraMessage(const char* text) override { calls += std::string("extra ") + text + ";"; }
    std::string calls;
};

TEST(GsDllCallback, DispatchesEveryMessageToTheCurrentBinding) {
    RecordingDll dll;
    char text[] = "hello";
    // How the raw values are packed: message 6 has the width in the low 16 bits and the height
    // above them, so (800 << 16) | 600 is 600 x 800. Message 8 carries the total in the pointer
    // and the rows done in the count. For message 3 a count other than 0 means opened.
    struct {
        int message;
        char* str;
        unsigned long count;
        int answer;
    } const messages[] = {
        {1, text, 5, 7},
        {2, text, 3, 2},
        {3, nullptr, 1, 0},
        {3, nullptr, 0, 0},
        {4, nullptr, 0, 0},
        {5, nullptr, 0, 0},
        {6, nullptr, (800ul << 16) | 600ul, 0},
        {7, nullptr, 0, 1},
        {8, reinterpret_cast<char*>(uintptr_t(4000)), 250, 0},
        {9999, text, 0, 0},
        {42, text, 0, 0},
    };
    for (const auto& m : messages) EXPECT_EQ(GsDllCallback(m.message, m.str, m.count), m.answer) << m.message;
    // "hel" shows that the count limits the text and not its terminator. The unknown message 42
    // reaches no handler and is answered with 0.
    EXPECT_EQ(dll.calls,
              "stdin 5;stdout hel;device open;device closed;sync;page;size 600x800;poll;rows 250/4000;extra hello;");
}

// The callback is not told which binding it serves, so it goes to the one created last. When that
// one is destroyed there is no current binding; the older one does not take over again.
TEST(GsDllCallback, GoesNowhereWithoutABindingAndToTheNewestOne) {
    // With no binding a poll is answered with 0, which means go on.
    EXPECT_EQ(GsDllCallback(7, nullptr, 0), 0);
    RecordingDll first;
    {
        RecordingDll second;
        EXPECT_EQ(CGsDll::GetCurrent(), &second);
        GsDllCallback(4, nullptr, 0);
        EXPECT_EQ(second.calls, "sync;");
    }
    EXPECT_EQ(CGsDll::GetCurrent(), nullptr);
    EXPECT_EQ(first.calls, "");
}

// A runner on the fake library, started, with a recording progress box.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.IsOpen());
        runner.SetProgress(&progress);
        runner.SetDscInfo(&info);
        runner.SetSettings(&ini);
        ASSERT_EQ(runner.Load(FAKE_GSDLL, 10000), 0);
        char arg0[] = "gs";
        char* argv[] = {arg0, nullptr};
        ASSERT_EQ(runner.Init(nullptr, 1, argv), 0);
        // Clears the log of loading and starting, so each test sees just the calls it causes
        // itself.
        fake.Reset(10000);
    }

    // runner is declared last and so destroyed first, while the progress, scan result, settings
    // and fake library it was given still exist.
    FakeGsLib fake;
    TempDir dir;
    CIniFile ini{dir.file("Orva.ini").c_str()};
    CDscInfo info;
    RecordingBox box;
    CProgress progress{&box};
    CGsRunner runner;
};

// A length that is an exact multiple gives no empty last piece, and an empty text causes neither a
// piece nor a poll.
TEST_F(RunnerTest, SendsTextInPiecesOf2048WithAPollBeforeEach) {
    struct {
        size_t length;
        std::vector<int> pieces;
    } const cases[] = {{5000, {2048, 2048, 904}}, {2048, {2048}}, {2049, {2048, 1}}, {1, {1}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        fake.Reset(10000);
        box.notes.clear();
        const std::string text(c.length, 'a');
        EXPECT_EQ(runner.SendPieces(text.data(), text.size()), 0);
        EXPECT_EQ(Pieces(fake.Log()), c.pieces);
        EXPECT_EQ(box.OfKind(PRGNFY_POLL).size(), c.pieces.size());
        // As many notifications as pieces in all, so sending text by itself reports nothing but
        // the polls.
        EXPECT_EQ(box.notes.size(), c.pieces.size());
    }
}

// The first poll lets the first piece through and the second stops before the next one, so two
// polls go with one piece.
TEST_F(RunnerTest, APollThatSaysStopBeforeTheSecondPieceCancels) {
    box.pollAnswers = {0, 1};
    const std::string text(5000, 'a');
    EXPECT_EQ(runner.SendPieces(text.data(), text.size()), CGsRunner::gsCancelled);
    EXPECT_EQ(Pieces(fake.Log()), std::vector<int>{2048});
    EXPECT_EQ(box.polls, 2u);
}

// The interpreter's own code comes back unchanged, and the remaining 2952 characters are not sent.
TEST_F(RunnerTest, AnInterpreterErrorEndsTheSending) {
    fake.SetResults(0, -20);
    const std::string text(5000, 'a');
    EXPECT_EQ(runner.SendPieces(text.data(), text.size()), -20);
    EXPECT_EQ(Pieces(fake.Log()), std::vector<int>{2048});
}

TEST_F(RunnerTest, SendsAPostScriptDocumentThroughTheFilterWithFileProgress) {
    const std::string body = "%!PS\n" + std::string(4995, 'a');
    const std::string path = WriteFixture(dir, "doc.ps", body);
    EXPECT_EQ(runner.SendDocument(path.c_str()), 0);
    EXPECT_EQ(Pieces(fake.Log()), (std::vector<int>{2048, 2048, 904}));
    // Kind 4 is file progress and kind 6 a poll: one report before the first piece, a poll for
    // each of the three pieces, and one report at the end. Between pieces no progress is sent.
    EXPECT_EQ(box.Kinds(), "4 6 6 6 4");
    EXPECT_EQ(box.notes.front(), (Notification{PRGNFY_FILEPROGRESS, path, 0, 5000}));
    EXPECT_EQ(box.notes.back(), (Notification{PRGNFY_FILEPROGRESS, path, 5000, 5000}));
}

TEST_F(RunnerTest, SendsOnlyTheDocumentsSection) {
    const std::string path = WriteFixture(dir, "plates.ps", std::string(100, 'x') + "%!PS plate\n" + std::string(50, 'y'));
    // The section starts after the 100 filler characters and is 11 long, the length of "%!PS
    // plate" with its line break.
    runner.SetSection(100, 11);
    EXPECT_EQ(runner.SendDocument(path.c_str()), 0);
    EXPECT_EQ(Pieces(fake.Log()), std::vector<int>{11});
    // Progress counts within the section, 11 of 11, and not within the file of 161 bytes.
    EXPECT_EQ(box.notes.back(), (Notification{PRGNFY_FILEPROGRESS, path, 11, 11}));
}

// The cause is kept in the runner's file exception, and the interpreter is not called at all.
TEST_F(RunnerTest, AMissingDocumentIs8) {
    EXPECT_EQ(runner.SendDocument(dir.file("missing.ps").c_str()), CGsRunner::gsFileNotOpened);
    EXPECT_EQ(runner.GetFileException().m_cause, CPsFileException::fileNotFound);
    EXPECT_EQ(fake.Log(), "");
}

// A PDF version other than 0 selects this path. The file does not exist, yet the call succeeds:
// the runner sends the name and leaves the opening to the interpreter. For the same reason the
// size is reported as 0.
TEST_F(RunnerTest, NamesAPdfToTheInterpreterWithItsPathEscaped) {
    info.m_pdfVersion = 1.4f;
    fake.Script("run", GSDLL_STDOUT, "", 0);  // not sent: the text has no "run"
    EXPECT_EQ(runner.SendDocument("/data/a (b\\c.pdf"), 0);
    // Each parenthesis and the backslash gain a backslash, as PostScript strings need, which makes
    // 21 characters with the trailing space.
    EXPECT_EQ(Pieces(fake.Log()), std::vector<int>{int(std::string("(/data/a \\(b\\\\c.pdf) ").size())});
    EXPECT_EQ(box.Kinds(), "4");
    EXPECT_EQ(box.notes[0], (Notification{PRGNFY_FILEPROGRESS, "/data/a (b\\c.pdf", 0, 0}));
}

TEST_F(RunnerTest, SendsTheBestListedProcSetAndSkipsUnlistedOnes) {
    const std::string procsets = dir.path().string();
    WriteFixture(dir, "old.ps", "% old\n");
    WriteFixture(dir, "new.ps", std::string(20000, 'n'));
    ini.PutString(IniMordaxProcSetPath, procsets.c_str());
    ini.PutString(IniProcSets, "Brush 1.0 3", "old.ps");
    ini.PutString(IniProcSets, "Brush 2.0 1", "new.ps");
    ini.PutString(IniProcSets, "Gradient 1.0 0", "missing.ps");
    CDscResourceList needed;
    // Not in the settings, so it is passed over without an error.
    needed.push_back(CDscResource("Unlisted", 1.0, 0));
    // Version 1.5 is wanted: the listed 1.0 is too old, so 2.0 is taken although its last number
    // is lower.
    needed.push_back(CDscResource("Brush", 1.5, 0));
    EXPECT_EQ(runner.SendProcSets(needed), 0);
    // "Loading" text, then the file in pieces of 16384 without polls.
    const int loading = int(std::string("(Loading " + procsets + "/new.ps\\n) print flush\r\n").size());
    EXPECT_EQ(Pieces(fake.Log()), (std::vector<int>{loading, 16384, 20000 - 16384}));
    EXPECT_TRUE(box.notes.empty());

    fake.Reset(10000);
    needed.push_back(CDscResource("Gradient", 1.0, 0));
    // Gradient is listed but its file is missing. That is an error, unlike a resource that is not
    // listed at all.
    EXPECT_EQ(runner.SendProcSets(needed), CGsRunner::gsFileNotOpened);
    EXPECT_EQ(runner.SendProcSets(CDscResourceList()), 0);
}

TEST_F(RunnerTest, ForwardsOutputAndRowsAsProgress) {
    // The fake raises these callbacks when the text it is given contains "go". For rows the total
    // comes first, then the rows done.
    fake.Script("go", GSDLL_STDOUT, "page 1\n", 7);
    fake.ScriptValue("go", GSDLL_ROWS, 600, 100);
    fake.ScriptValue("go", GSDLL_ROWS, 600, 600);
    info.m_path = "/doc.eps";
    EXPECT_EQ(runner.Execute("go", 2), 0);
    // Output is kind 3 and rows are kind 8. Kind 5 announces the rows and comes once, before the
    // first of them.
    EXPECT_EQ(box.Kinds(), "3 5 8 8");
    EXPECT_EQ(box.notes[0], (Notification{PRGNFY_OUTPUT, "page 1\n", 7, 0}));
    EXPECT_EQ(box.notes[3], (Notification{PRGNFY_ROWS, "/doc.eps", 600, 600}));
    // The progress box's answer goes back to the interpreter as the number of characters taken,
    // here all 7.
    EXPECT_NE(fake.Log().find("callback 2 -> 7"), std::string::npos);
    // Kind 0 starts a new run: the first rows are announced again.
    runner.Notify(PRGNFY_START);
    runner.NotifyRows(1, 2);
    EXPECT_EQ(box.Kinds(), "3 5 8 8 0 5 8");
}

// Unescaped, the backslash before "b" would be read by PostScript as a backspace and the one
// before "a" would be dropped. The \n inside the parentheses is left for the interpreter to turn
// into a line break, while the real one at the end closes the command.
TEST(GsRunnerText, PutsThePathIntoAPrintCommandSafely) {
    std::string text;
    CGsRunner::SendText(text, "Processing", "C:\\a (1)\\b.eps");
    EXPECT_EQ(text, "(Processing C:\\\\a \\(1\\)\\\\b.eps\\n) print flush\r\n");
}

}  // namespace
