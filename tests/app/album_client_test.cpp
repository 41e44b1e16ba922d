// The album program's clients against a fake album: the hot links (made when it appears, ended with it,
// the ten tries on their timers, pushes reaching every window) and the snapshot update threads (at most
// two requests outstanding, automatic updates off, a stop while waiting, starting an absent album).
#include "app/album_links.h"
#include "app/dde_exec_client.h"
#include "app/qt_io_dispatcher.h"
#include "app/snapshot.h"
#include "app/snapshot_dde_client.h"
#include "app/snapshot_update_job.h"
#include "dialogs/shell_notify.h"
#include "platform/base/runtime_folder.h"
#include "platform/ipc/poll_dispatcher.h"
#include "platform/ui/wnd.h"
#include "tests/app/fake_album.h"
#include "tests/app/orva_fixture.h"
#include "tests/app/snapshot_store_files.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the album clients against a fake album that listens on a socket in a temporary folder. The
// link tests turn a dispatcher loop until the client has linked, then push paths from the fake and
// look at what arrives. The update tests start worker threads, follow them through a shared thread
// count and end them through a stop flag. The links flag and the request slots belong to the whole
// process, so the fixtures set the flag before each test, and tests that use up slots check that
// both are free again.
long MsSince(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Sleeps between checks and runs no dispatcher, so it suits only conditions that another thread
// brings about; what depends on a loop needs RunUntil or PumpEvents. The last call of done()
// decides, so a condition met just at the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Watches and descriptors run on poll; timers only when the test fires them.
class ManualTimers : public IIoDispatcher {
public:
    int WatchRead(int fd, Callback onReadable) override { return loop.WatchRead(fd, std::move(onReadable)); }
    void Unwatch(int id) override { loop.Unwatch(id); }
    // Starts no clock: the delay is recorded in order of request and the callback kept until
    // FireNext. A timer stopped later stays in delays, which therefore lists what was asked for
    // and not what fired.
    int StartTimer(int ms, Callback onTimeout) override {
        delays.push_back(ms);
        m_timers[++m_next] = std::move(onTimeout);
        return m_next;
    }
    void StopTimer(int id) override { m_timers.erase(id); }
    // Fires the one running timer; false when none runs.
    bool FireNext() {
        if (m_timers.empty()) return false;
        auto it = m_timers.begin();
        // The callback is moved out and its entry erased before the call, because a callback may
        // itself start or stop timers and so change the map. The entry taken is the one with the
        // lowest id, the timer started first, whatever its delay.
        Callback callback = std::move(it->second);
        m_timers.erase(it);
        callback();
        return true;
    }
    int Running() const { return int(m_timers.size()); }

    CPollDispatcher loop;
    std::vector<int> delays;

private:
    int m_next = 0;
    std::map<int, Callback> m_timers;
};

class AlbumLinksTest : public ::testing::Test {
protected:
    // The flag outlives a test, so a link left over from an earlier one must not count here.
    void SetUp() override { AlbumLinksReady() = false; }
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string folder = dir.path().string();
};

TEST_F(AlbumLinksTest, LinksAreMadeSoonAfterTheAlbumStartsEndWithItAndAreRemadeOnRestart) {
    CPollDispatcher loop;
    CSnapshotDdeClient client(loop, folder);
    std::vector<std::pair<std::string, int>> changes;
    client.SetChangeNotify([&](const CString& path, int kind) { changes.emplace_back(path.str(), kind); });
    ASSERT_EQ(client.Open(), 0) << "no album is not an error";
    EXPECT_FALSE(client.IsLinked());

    FakeAlbum album(folder);
    // The second round uses the same client, which shows that it goes on watching for the album
    // after losing it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "restart");
        ASSERT_TRUE(album.Start());
        const auto start = Clock::now();
        ASSERT_TRUE(loop.RunUntil([&] { return client.IsLinked(); }, 2000));
        EXPECT_LT(MsSince(start), 500);
        EXPECT_TRUE(AlbumLinksReady());
        // The album's own count is polled without turning the loop, as the client has already done
        // its part once it is linked.
        EXPECT_TRUE(WaitUntil([&] { return album.AdvisedCount("Snapshots") == 1 && album.AdvisedCount("Thumbnails") == 1; }, 1000));

        // Each topic's push arrives with its own kind.
        album.Push("Thumbnails", "/img/a.tif");
        album.Push("Snapshots", "/img/b.tif");
        // The result is not checked here: if a push is missing, the comparison below fails and
        // prints what did arrive.
        loop.RunUntil([&] { return changes.size() >= 2; }, 2000);
        std::sort(changes.begin(), changes.end());   // two connections: either may come first
        EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"/img/a.tif", 1}, {"/img/b.tif", 0}}));
        changes.clear();

        album.Stop();
        // The client learns of the album's end only while its loop runs, so the loop has to turn
        // before the flag is read.
        EXPECT_TRUE(loop.RunUntil([&] { return !client.IsLinked(); }, 1000));
        EXPECT_FALSE(AlbumLinksReady());
    }
}

// The album's socket exists before Open, so the link cannot depend on seeing it appear.
TEST_F(AlbumLinksTest, TheAlbumAlreadyRunningIsLinkedAtOpen) {
    FakeAlbum album(folder);
    ASSERT_TRUE(album.Start());
    CPollDispatcher loop;
    CSnapshotDdeClient client(loop, folder);
    ASSERT_EQ(client.Open(), 0);
    EXPECT_TRUE(loop.RunUntil([&] { return client.IsLinked(); }, 500));
}

TEST_F(AlbumLinksTest, LinkingIsTriedTenTimesOnTheTimersThenGivenUpUntilTheAlbumAppearsAgain) {
    FakeAlbum album(folder);
    album.refuseAdvise = true;
    ManualTimers timers;
    CSnapshotDdeClient client(timers, folder);
    ASSERT_EQ(client.Open(), 0);
    ASSERT_TRUE(album.Start());
    ASSERT_TRUE(timers.loop.RunUntil([&] { return timers.Running() == 1; }, 1000)) << "the album's socket is seen";

    int fired = 0;
    // The limit of 50 ends the loop if the client goes on setting timers instead of giving up.
    while (timers.Running() > 0 && fired < 50) {
        ASSERT_TRUE(timers.FireNext());
        ++fired;
        // The album answers before the next timer is due.
        timers.loop.RunUntil([] { return false; }, 30);
    }
    // The connect timer, then ten link tries: the first after 20 ms, the others 100 ms apart.
    std::vector<int> expected{20, 20};
    // Eleven delays in all: 20 for the connect, 20 for the first try and nine times 100 for tries
    // two to ten. The tenth try sets no further timer, which is why Running() falls to 0.
    expected.insert(expected.end(), 9, 100);
    EXPECT_EQ(timers.delays, expected);
    EXPECT_EQ(album.AdviseRequests("Snapshots"), 10);
    EXPECT_EQ(album.AdviseRequests("Thumbnails"), 10);
    EXPECT_FALSE(client.IsLinked());

    // A later start of the album begins the tries anew, and a try that succeeds ends them.
    album.Stop();
    // The condition is false throughout, so the loop turns for the full 50 ms and the client can
    // notice the album's end before it starts again.
    timers.loop.RunUntil([] { return false; }, 50);
    album.refuseAdvise = false;
    timers.delays.clear();
    ASSERT_TRUE(album.Start());
    ASSERT_TRUE(timers.loop.RunUntil([&] { return timers.Running() == 1; }, 1000));
    while (!client.IsLinked() && timers.FireNext()) timers.loop.RunUntil([&] { return client.IsLinked(); }, 30);
    EXPECT_TRUE(client.IsLinked());
    EXPECT_EQ(timers.Running(), 0) << "the try due next was stopped";
    // The connect, the first try, and the second try that was already set when the first one
    // succeeded; that last timer was stopped without firing.
    EXPECT_EQ(timers.delays, (std::vector<int>{20, 20, 100}));
}

// A popup window that records each shell notification it hears. Two of them show that a push goes
// to more than one window.
class CNotifyListener {
public:
    CNotifyListener() {
        m_wnd.CreateEx(0, nullptr, "listener", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        // The text is copied into a string inside the handler, so nothing relies on the pointer
        // afterwards; a null text is recorded as an empty one. The handler captures this, so a
        // listener has to stay where it was made.
        m_wnd.MapMessage(WM_SHELL_NOTIFY, [this](WPARAM code, LPARAM text) {
            heard.emplace_back(int(code), text ? reinterpret_cast<const char*>(text) : "");
            return LRESULT(0);
        });
    }
    ~CNotifyListener() { m_wnd.DestroyWindow(); }
    std::vector<std::pair<int, std::string>> heard;

private:
    CWnd m_wnd;
};

TEST_F(AlbumLinksTest, APushReachesEveryWindowOfTheWindowThreadWithItsCodeAndThePathAndDropsTheOldPicture) {
    ScopedConfigHome home;
    CSnapshot::OpenPool();
    // The space in the name shows that a path arrives unchanged and is not split.
    const std::string image = dir.file("with space.tif");
    WriteWholeFile(image, "image");
    WriteStoreFile(image, SNAPSHOT_KIND_THUMBNAIL, StoreFileBytes(QImage(8, 8, QImage::Format_RGB32), StampOf(image)));
    // Reading the picture once, before the album replaces it, gives the client an old 8 x 8
    // picture to drop. Both store files carry the stamp of the same unchanged image, so the size
    // tells them apart.
    EXPECT_EQ(CSnapshot(image.c_str(), SNAPSHOT_KIND_THUMBNAIL).GetRawSize(), CSize(8, 8));

    // This dispatcher works through the Qt event loop, so the waits below pump events instead of
    // calling RunUntil.
    CQtIoDispatcher dispatcher;
    CSnapshotDdeClient client(dispatcher, folder);
    ASSERT_EQ(client.Open(), 0);
    FakeAlbum album(folder);
    ASSERT_TRUE(album.Start());
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!client.IsLinked() && Clock::now() < end) PumpEvents();
    ASSERT_TRUE(client.IsLinked());

    CNotifyListener first, second;
    const struct {
        const char* topic;
        int code;
    } cases[] = {{"Thumbnails", SHELL_NOTIFY_THUMBNAIL}, {"Snapshots", SHELL_NOTIFY_SNAPSHOT}};
    // The album has made a new thumbnail.
    WriteStoreFile(image, SNAPSHOT_KIND_THUMBNAIL, StoreFileBytes(QImage(16, 8, QImage::Format_RGB32), StampOf(image)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        first.heard.clear();
        second.heard.clear();
        // The result of 1 says that one link received the push, although two windows are to hear
        // of it.
        ASSERT_EQ(album.Push(c.topic, image), 1);
        const auto until = Clock::now() + std::chrono::seconds(2);
        while ((first.heard.empty() || second.heard.empty()) && Clock::now() < until) PumpEvents();
        const std::vector<std::pair<int, std::string>> expected{{c.code, image}};
        EXPECT_EQ(first.heard, expected);
        EXPECT_EQ(second.heard, expected);
        EXPECT_EQ(CSnapshot(image.c_str(), SNAPSHOT_KIND_THUMBNAIL).GetRawSize(), CSize(16, 8)) << "the new picture";
    }
    CSnapshot::ClosePool();
}

TEST(AlbumUpdateTextTest, ThePathIsQuotedAndEscapedSoThatItCannotEndTheCommand) {
    // A quote and a backslash each get a backslash before them, while brackets inside the quotes
    // stay as they are. In the last case the path ends in a backslash; left single, it would
    // escape the closing quote and the command would not end there.
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"/img/a.tif", "[Update(\"/img/a.tif\")]"},
        {"/img/x)][Quit()].tif", "[Update(\"/img/x)][Quit()].tif\")]"},
        {"/img/say \"hi\".tif", "[Update(\"/img/say \\\"hi\\\".tif\")]"},
        {"/img/back\\slash\\", "[Update(\"/img/back\\\\slash\\\\\")]"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAlbumUpdate(c.path), c.text) << c.path;
}

class SnapshotUpdateTest : public ::testing::Test {
protected:
    // These tests mostly run without a link client, so the flag is set by hand to show the workers
    // an album that is up.
    void SetUp() override { AlbumLinksReady() = true; }
    // The workers' stop hook reads a member of this fixture, so they are told to stop and given
    // time to end before the fixture goes away.
    void TearDown() override {
        stop = true;
        WaitUntil([&] { return threads.load() == 0; }, 5000);
    }

    CSnapshotUpdateEnv Env(bool autoUpdate = true) {
        CSnapshotUpdateEnv env;
        env.albumProgram = [] { return CString(); };
        env.autoUpdate = [autoUpdate] { return autoUpdate; };
        // Find gives -1 when the text is absent, so a path counts as out of date unless it
        // contains "current": "/a/current.tif" gives 3 and is skipped.
        env.isOutOfDate = [](const CString& path) { return path.Find("current") < 0; };
        env.socketFolder = folder;
        env.hooks.stopRequested = [this] { return stop.load(); };
        return env;
    }
    // The count has already risen when this returns, as the check for 3 after three starts shows.
    // A later wait for 0 therefore cannot succeed before the workers have begun.
    void Start(std::vector<CString> files, bool autoUpdate = true) {
        StartSnapshotUpdateThread(std::make_unique<CSnapshotUpdateJob>(threads, std::move(files), Env(autoUpdate)));
    }

    TempDir dir;
    std::string folder = dir.path().string();
    std::atomic<int> threads{0};
    std::atomic<bool> stop{false};
};

TEST_F(SnapshotUpdateTest, ThreeJobsAtOnceKeepAtMostTwoRequestsOutstandingAndSkipCurrentFiles) {
    FakeAlbum album(folder);
    // Each answer is held for 150 ms so that the jobs overlap; with instant answers the two slots
    // might not be in use together.
    album.holdMs = 150;
    ASSERT_TRUE(album.Start());
    Start({"/a/1.tif", "/a/current.tif", "/a/2.tif"});
    Start({"/b/1.tif"});
    Start({"/c/1.tif", "/c/2.tif"});
    EXPECT_EQ(threads.load(), 3);
    ASSERT_TRUE(WaitUntil([&] { return threads.load() == 0; }, 10000));

    EXPECT_EQ(album.MaxOutstanding(), 2);
    std::vector<std::string> requests = album.Requests();
    // The jobs run side by side, so the order between them is not fixed. Six files less the
    // current one leave five requests.
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"[Update(\"/a/1.tif\")]", "[Update(\"/a/2.tif\")]",
                                                  "[Update(\"/b/1.tif\")]", "[Update(\"/c/1.tif\")]",
                                                  "[Update(\"/c/2.tif\")]"}));
    EXPECT_EQ(SnapshotRequestSlots().load(), 2);
}

TEST_F(SnapshotUpdateTest, WithAutomaticUpdatesOffNothingIsSentAndTheCountReturns) {
    FakeAlbum album(folder);
    ASSERT_TRUE(album.Start());
    Start({"/a/1.tif", "/a/2.tif"}, false);
    ASSERT_TRUE(WaitUntil([&] { return threads.load() == 0; }, 5000));
    EXPECT_TRUE(album.Requests().empty());
}

TEST_F(SnapshotUpdateTest, AStopWhileWorkersWaitEndsThemWithinASecond) {
    FakeAlbum album(folder);
    // Far longer than the waits in this test, so the workers can end only through the stop and not
    // through an answer.
    album.holdMs = 20000;
    ASSERT_TRUE(album.Start());
    // Two wait for the album's result, the third for a request slot.
    Start({"/a/1.tif"});
    Start({"/b/1.tif"});
    Start({"/c/1.tif"});
    ASSERT_TRUE(WaitUntil([&] { return album.Outstanding() == 2; }, 5000));
    const auto start = Clock::now();
    stop = true;
    ASSERT_TRUE(WaitUntil([&] { return threads.load() == 0; }, 5000));
    EXPECT_LT(MsSince(start), 1000);
    // The worker waiting for a slot ended without sending, and the two that had sent gave their
    // slots back.
    EXPECT_EQ(album.Requests().size(), 2u);
    EXPECT_EQ(SnapshotRequestSlots().load(), 2);
}

TEST_F(SnapshotUpdateTest, ARequestWithTheAlbumAbsentStartsItWaitsForTheLinksAndIsSent) {
    const std::filesystem::path program(CALDERINE_FAKE_ALBUM);
    const std::string log = dir.file("requests.log");
    // A started program inherits the environment, so its folder and log have to be set before
    // Execute.
    setenv("CALDERINE_FAKE_ALBUM_FOLDER", folder.c_str(), 1);
    setenv("CALDERINE_FAKE_ALBUM_LOG", log.c_str(), 1);
    AlbumLinksReady() = false;

    // The window thread's links, which tell the worker the album is up.
    std::atomic<bool> linksDone{false};
    // Execute blocks this thread while it waits, so the links need a thread and loop of their own.
    // The flag ends that loop; without it the join would take up to 20 seconds.
    std::thread links([&] {
        CPollDispatcher loop;
        CSnapshotDdeClient client(loop, folder);
        if (client.Open() == 0) loop.RunUntil([&] { return linksDone.load(); }, 20000);
    });
    std::atomic<int> raised{0};
    CDdeExecHooks hooks;
    hooks.raiseMainWindow = [&] { ++raised; };
    // A bare name is the program beside ours.
    CDdeExecClient client(program.filename().string(), program.parent_path().string(), folder, hooks);
    EXPECT_EQ(client.Execute(FormatAlbumUpdate("/img/new.tif"), 5000), kAlbumOk);
    linksDone = true;
    links.join();
    EXPECT_GT(raised.load(), 0);
    EXPECT_EQ(ReadWholeFile(log), "[Update(\"/img/new.tif\")]\n");
    unsetenv("CALDERINE_FAKE_ALBUM_FOLDER");
    unsetenv("CALDERINE_FAKE_ALBUM_LOG");
}

TEST_F(SnapshotUpdateTest, WithoutAnAlbumToStartARequestFailsAtOnce) {
    CDdeExecClient client("no-such-album", dir.path().string(), folder);
    const auto start = Clock::now();
    EXPECT_EQ(client.Execute(FormatAlbumUpdate("/img/a.tif"), 30000), kAlbumNoConnection);
    // The limit passed is 30 seconds, so an answer within one second shows that the missing
    // program itself ended the request.
    EXPECT_LT(MsSince(start), 1000);
}

TEST_F(SnapshotUpdateTest, AnAlbumThatDoesNotAnswerIsNotStartedASecondTime) {
    // Listening, never accepting: the topic is never answered.
    const std::string path = ipc::SocketPathIn(folder, kAlbumService);
    // The system completes connections to a listening socket up to its backlog even if nobody
    // accepts them, so the client connects and then waits in vain.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    const std::filesystem::path program(CALDERINE_FAKE_ALBUM);
    const std::string log = dir.file("requests.log");
    // An album started by mistake would put its socket in this other folder, so a socket there
    // gives away a second start.
    std::filesystem::create_directory(dir.file("elsewhere"));
    setenv("CALDERINE_FAKE_ALBUM_FOLDER", dir.file("elsewhere").c_str(), 1);
    setenv("CALDERINE_FAKE_ALBUM_LOG", log.c_str(), 1);

    CDdeExecClient client(program.filename().string(), program.parent_path().string(), folder);
    const auto start = Clock::now();
    EXPECT_EQ(client.Execute(FormatAlbumUpdate("/img/a.tif"), 30000), kAlbumTimedOut);
    // The request gives up on the silent album long before the 30 seconds it was allowed.
    EXPECT_LT(MsSince(start), 2000);
    // Gives a wrongly started program time to create its socket; checking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(ipc::SocketPathIn(dir.file("elsewhere"), kAlbumService))) << "no album was started";
    ::close(listener);
    unsetenv("CALDERINE_FAKE_ALBUM_FOLDER");
    unsetenv("CALDERINE_FAKE_ALBUM_LOG");
}

// The program itself: its start-up links to the album, and its exit while a worker waits for the
// album's answer ends the worker and returns within a second.
TEST_F(OrvaAppTest, AnExitWhileASnapshotWorkerWaitsForTheAlbumTakesUnderASecond) {
    COrvaAppServices services = GetOrvaAppServices();
    services.createAlbumClient = []() -> std::unique_ptr<IAlbumClient> { return std::make_unique<CSnapshotDdeClient>(); };
    // Must come before Start, so that the program makes the real link client when it starts up.
    SetOrvaAppServices(services);
    AlbumLinksReady() = false;
    // The client is made without a folder, so the fake has to listen in the runtime folder instead
    // of a temporary one.
    const std::string folder = GetRuntimeFolder().str();
    ASSERT_FALSE(folder.empty());
    FakeAlbum album(folder);
    album.holdMs = 20000;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(album.Start());
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!AlbumLinksReady() && Clock::now() < end) PumpEvents();
    EXPECT_TRUE(AlbumLinksReady()) << "linked once the album appeared";

    app->StartSnapshotUpdate(CString("/img/never-seen.tif"));
    // Waiting without pumping events is enough here, because the request is sent by a worker
    // thread.
    ASSERT_TRUE(WaitUntil([&] { return album.Outstanding() == 1; }, 5000));
    EXPECT_EQ(album.Requests(), (std::vector<std::string>{"[Update(\"/img/never-seen.tif\")]"}));
    app->m_pMainWnd->DestroyWindow();
    // The clock starts after the window is destroyed, so only Exit is measured, with the album
    // still holding its answer for 20 seconds.
    const auto start = Clock::now();
    Exit();
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(app->RunningSnapshotThreads().load(), 0);
    EXPECT_EQ(SnapshotRequestSlots().load(), 2);
}

}  // namespace
