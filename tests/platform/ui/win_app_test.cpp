// The application: the recent-file list through the user settings file, the command line, the
// shell command, and the single-instance lock with the request that raises the first copy.
#include "tests/platform/ui/frame_fixture.h"

#include "platform/base/config_folder.h"
#include "platform/base/ini_file.h"
#include "platform/ui/command_line_info.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/single_instance.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <future>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the application object against a home folder and settings file of the test's own, and reads
// back what it stored. The recent-file and command-line tests work on one CTestApp, while the
// single-instance tests need two parties: a second copy on another thread, or a forked child that
// holds the lock. A first copy answers from its event loop, so the test thread has to keep pumping
// while the second one waits. The last test replaces the fixture's application and runs a whole
// AfxWinMain.
std::vector<CString> Entries(const CRecentFileList& list) {
    std::vector<CString> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i]);
    return out;
}

// The process id keeps test runs going on at the same time from meeting on one lock.
CString UniqueName(const char* what) { return FormatString("CalderineTest-%d-%s", int(::getpid()), what); }

// Keeps the first copy's loop turning while another thread asks it something.
template <class T> T WhilePumping(std::future<T>& result) {
    // Waits in slices of 5 ms and handles events in between. A plain get() would block the thread
    // that has to answer, and the asker would run into its timeout.
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return result.get();
}

}  // namespace

class Application : public FrameTest {};

TEST_F(Application, TheRecentFileListRoundTripsThroughTheUserSettings) {
    app->LoadStdProfileSettings(4);
    // The list holds four, so the fifth name pushes out a.qvj and leaves e, d, c, b.
    for (const char* name : {"a.qvj", "b.qvj", "c.qvj", "d.qvj", "e.qvj"})
        app->AddToRecentFileList(home.dir().file(name).c_str());
    // A name already in the list moves to the front instead of being added twice: e, d, c, b
    // becomes c, e, d, b.
    app->AddToRecentFileList(home.dir().file("c.qvj").c_str());
    const std::vector<CString> expected = {CString(home.dir().file("c.qvj")), CString(home.dir().file("e.qvj")),
                                           CString(home.dir().file("d.qvj")), CString(home.dir().file("b.qvj"))};
    EXPECT_EQ(Entries(*app->m_pRecentFileList), expected);

    CIniFile user(GetUserIniPath());
    // No save call comes before this: adding a name has already written the file.
    EXPECT_EQ(user.GetString("Recent File List", "File1", ""), expected[0]);
    EXPECT_EQ(user.GetString("Recent File List", "File4", ""), expected[3]);

    // The next start reads the same list; a removed entry leaves no stale key behind.
    app.reset();
    app = std::make_unique<CTestApp>();
    app->InitApplication();
    app->LoadStdProfileSettings(4);
    EXPECT_EQ(Entries(*app->m_pRecentFileList), expected);
    // Index 1 is e.qvj. The entries after it move up, so b.qvj goes from File4 to File3 and File4
    // disappears, which makes the read below return its default.
    app->m_pRecentFileList->Remove(1);
    EXPECT_EQ(user.GetString("Recent File List", "File3", ""), expected[3]);
    EXPECT_EQ(user.GetString("Recent File List", "File4", "none"), "none");

    // A list of the program's own, with its own section and entry names.
    CRecentFileList huel(0, "Recent File List Huel", "File%d", 4, 30);
    huel.Add(home.dir().file("m.MonProf").c_str());
    EXPECT_EQ(user.GetString("Recent File List Huel", "File1", ""), CString(home.dir().file("m.MonProf")));
}

TEST_F(Application, LongPathsAreShortenedForTheMenu) {
    struct Case {
        const char* path;
        int length;
        const char* shown;
    };
    // The long path has 35 characters. With its first folder kept, the form in the second row is
    // exactly 30 long and just fits; at 29 another folder must go, which leaves 25. At 18 the
    // first folder and the name take 17, and at 10 the name of 7 stands alone.
    const Case cases[] = {
        {"/home/ann/a.qvj", 30, "/home/ann/a.qvj"},
        {"/home/ann/jobs/2024/posters/big.qvj", 30, "/home/.../2024/posters/big.qvj"},
        {"/home/ann/jobs/2024/posters/big.qvj", 29, "/home/.../posters/big.qvj"},
        {"/home/ann/jobs/2024/posters/big.qvj", 18, "/home/.../big.qvj"},
        {"/home/ann/jobs/2024/posters/big.qvj", 10, "big.qvj"},
    };
    for (const Case& c : cases) EXPECT_EQ(AfxAbbreviatePath(c.path, c.length, true), c.shown) << c.path;
    // Even the bare name needs 7 characters; with false as the last argument the result is then
    // empty.
    EXPECT_EQ(AfxAbbreviatePath("/home/ann/jobs/big.qvj", 5, false), "");
}

TEST_F(Application, TheCommandLineSaysWhatToDo) {
    // A parser that also notes what it was given.
    class CNotingInfo : public CCommandLineInfo {
    public:
        void ParseParam(const char* param, BOOL flag, BOOL last) override {
            // Notes the parameter as the parser passes it, without its dash or slash, and ends the
            // last one with a full stop: "-p job.qvj" gives "flag:p,job.qvj.". The base call below
            // is still needed, since it fills in the command and the file name.
            seen += (flag ? "flag:" : "") + std::string(param) + (last ? "." : ",");
            CCommandLineInfo::ParseParam(param, flag, last);
        }
        std::string seen;
    };
    struct Case {
        std::vector<const char*> args;
        CCommandLineInfo::ShellCommand command;
        const char* file;
        const char* seen;
    };
    // A leading slash alone does not make a flag: "/dde" is one, "/home/ann/job.qvj" is a file. A
    // flag that names no command, such as NoProfile, leaves FileNew in force, and the same word
    // without a dash is a file to open. After "pt" the plain words are file, printer, driver and
    // port, in that order.
    const std::vector<Case> cases = {
        {{}, CCommandLineInfo::FileNew, "", ""},
        {{"/home/ann/job.qvj"}, CCommandLineInfo::FileOpen, "/home/ann/job.qvj", "/home/ann/job.qvj."},
        {{"-p", "job.qvj"}, CCommandLineInfo::FilePrint, "job.qvj", "flag:p,job.qvj."},
        {{"/NoProfile"}, CCommandLineInfo::FileNew, "", "flag:NoProfile."},
        {{"-noprofile", "NoProfile"}, CCommandLineInfo::FileOpen, "NoProfile", "flag:noprofile,NoProfile."},
        {{"/dde"}, CCommandLineInfo::FileDDE, "", "flag:dde."},
        {{"/pt", "job.qvj", "Plotter", "drv", "lpt1"}, CCommandLineInfo::FilePrintTo, "job.qvj",
         "flag:pt,job.qvj,Plotter,drv,lpt1."},
    };
    for (const Case& c : cases) {
        // The arguments stand here without the program's name, so an empty list means a start with
        // none.
        app->m_args.assign(c.args.begin(), c.args.end());
        CNotingInfo info;
        app->ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.seen;
        EXPECT_EQ(info.m_strFileName, c.file) << c.seen;
        EXPECT_EQ(info.seen, c.seen);
        if (c.command == CCommandLineInfo::FilePrintTo) {
            EXPECT_EQ(info.m_strPrinterName, "Plotter");
            EXPECT_EQ(info.m_strPortName, "lpt1");
        }
    }
    // An existing file at the root is a file even though it starts with "/".
    EXPECT_FALSE(AfxIsCommandLineFlag("/tmp", nullptr));
}

TEST_F(Application, TheShellCommandOpensOrMakesTheFirstDocument) {
    MakeMdiFrame();
    CCommandLineInfo open;
    open.m_nShellCommand = CCommandLineInfo::FileOpen;
    open.m_strFileName = home.dir().file("missing.qvj").c_str();
    EXPECT_FALSE(app->ProcessShellCommand(open));
    CCommandLineInfo fresh;
    EXPECT_TRUE(app->ProcessShellCommand(fresh));
    // A count of one also shows that the failed open left no document behind.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

TEST_F(Application, ASecondCopyRaisesTheFirstAndEnds) {
    CTestMainFrame* frame = MakeMdiFrame();
    const CString name = UniqueName("raise");
    CSingleInstance first(name);
    ASSERT_EQ(first.Acquire(), CSingleInstance::First);

    struct stat st;
    // Checked after Acquire, when the folder and the socket exist. The mask drops the file type
    // bits and leaves the permissions, which admit the owner alone.
    ASSERT_EQ(::stat(CSingleInstance::RuntimeFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first.SocketPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Starts from a minimised window, so that the raise has a visible effect to check.
    frame->ShowWindow(SW_SHOWMINIMIZED);
    ASSERT_TRUE(frame->IsIconic());
    // Acquire blocks until the first copy answers, so it runs on a thread of its own. Capturing
    // the name by reference holds because the result is awaited before the test ends.
    auto asked = std::async(std::launch::async, [&name] {
        CSingleInstance second(name);
        return second.Acquire();
    });
    EXPECT_EQ(WhilePumping(asked), CSingleInstance::Raised);
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_TRUE(frame->IsWindowVisible());

    // Once the first lets go, the next copy is the first.
    first.Release();
    CSingleInstance next(name);
    EXPECT_EQ(next.Acquire(), CSingleInstance::First);
}

TEST_F(Application, ACrashedFirstCopyLeavesTheLockFree) {
    const CString name = UniqueName("crash");
    // Never acquires anything; it just tells where the lock file lies.
    CSingleInstance probe(name);
    const std::string lockPath = probe.LockPath().str();
    // The child reports over "ready" that it has the lock. Nothing is ever written to "hold", so
    // its read there keeps it alive until it is killed.
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock as a first copy would, then waits to be killed.
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        // Zeroed because an open-file-description lock requires l_pid to be 0; a start and length
        // of 0 cover the whole file.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // Such a lock lasts until the last descriptor of its open file is closed. The file is
        // opened after the fork, so the parent has no copy and the child's death frees the lock.
        char c = ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried the lock, so the Acquire below cannot get there first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    CSingleInstance second(name);
    // With no one listening the whole timeout is waited out, so it is kept short.
    second.SetTimeout(100);
    // The lock is taken but nobody answers.
    EXPECT_EQ(second.Acquire(), CSingleInstance::Running);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now, so its lock is gone; the same object may try again after
    // Running.
    EXPECT_EQ(second.Acquire(), CSingleInstance::First);
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

TEST_F(Application, ARaiseHandlerOfTheProgramsOwnIsRun) {
    const CString name = UniqueName("handler");
    CSingleInstance first(name);
    int raised = 0;
    first.SetRaiseHandler([&] { ++raised; });
    ASSERT_EQ(first.Acquire(), CSingleInstance::First);
    for (int i = 0; i < 2; ++i) {
        // The second copy is a temporary that ends with the lambda, so the next round starts with
        // a new one.
        auto asked = std::async(std::launch::async, [&name] { return CSingleInstance(name).Acquire(); });
        EXPECT_EQ(WhilePumping(asked), CSingleInstance::Raised);
    }
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(CSingleInstance("bad/name").Acquire(), CSingleInstance::Failed);
}

namespace {

// Makes its main frame, asks it to close once the loop runs, and counts its idle turns.
class CClosingApp : public CTestApp {
public:
    BOOL InitInstance() override {
        // Has to be registered before the shell command, which makes the first document and its
        // frame from it.
        AddDocTemplate(new CSingleDocTemplate(202, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info)) return FALSE;
        // Posted, not sent: the request waits in the queue until the loop runs, so the window does
        // not close inside InitInstance.
        m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override {
        // The count starts at 0 for each idle period, so this counts periods and not the repeated
        // calls within one.
        if (count == 0) ++idleTurns;
        return CTestApp::OnIdle(count);
    }
    int ExitInstance() override {
        exited = true;
        return CTestApp::ExitInstance();
    }
    int idleTurns = 0;
    bool exited = false;
};

}  // namespace

TEST_F(Application, TheLoopRunsUntilTheMainWindowCloses) {
    app.reset();
    // AfxWinMain gets no application as an argument; it finds this one because constructing it
    // registers it, which is why the fixture's own is destroyed first.
    CClosingApp closing;
    char name[] = "qvtest";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 0);
    EXPECT_TRUE(closing.exited);
    EXPECT_EQ(closing.m_pMainWnd, nullptr);
    EXPECT_GT(closing.idleTurns, 0);
    // A dialog's loop after it is not cut short.
    QTimer::singleShot(0, [] {});
    // The exit code 7 shows that the loop ended by its own timer; a quit left over from the
    // application would end it with another value.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}
