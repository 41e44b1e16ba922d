/*
 * Runs CQueuePrinter's print thread against real spool folders and checks what reaches the port,
 * what stays in the state file and which errors are posted. Jobs are seeded into the state file
 * first, then Start sets the thread to work and the test polls IsIdle or the file until the
 * outcome is there. The port is a file or a loopback TCP listener through CPortManager, or a fake
 * one where single writes must be watched or stopped. Test and print thread share the state file,
 * the fake port and the recorded errors, so results are read after the thread has become idle or
 * stopped.
 */
#include "queue/queue_printer.h"

#include "platform/base/state_file_lock.h"
#include "platform/ports/port_errors.h"
#include "platform/ports/port_manager.h"
#include "tests/queue/queue_fixture.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Handed to SetNotify and expected back unchanged in each posted error.
constexpr UINT kNotifyMessage = 2049;
// With both flags a printed job loses its record and its file; without the delete flag it stays in
// the queue as Done.
constexpr DWORD kOwned = kJobDeleteAfterPrinting | kJobOwnsFile;

long MsSince(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

template <class Pred>
bool WaitUntil(Pred pred, int timeoutMs = 10000) {
    // The predicate is tried before the clock is looked at, so it runs at least once and a late
    // success still counts. The limit is not exact: a predicate that reads the state file can
    // itself take a while.
    const auto start = Clock::now();
    while (!pred()) {
        if (MsSince(start) > timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The fields are copied out of the record, because the record is gone once Post returns.
struct PostedError {
    UINT message;
    int type;
    CString name;
    DWORD code;
};

// Post is called from the print thread while the test may be asking for the list, hence the mutex
// and the copy returned by Posted.
class RecordingNotify : public IQueuePrinterNotify {
public:
    bool Post(UINT message, int type, std::unique_ptr<CQueuePrinterError>& record) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({message, type, record->name, record->code});
        record.reset();  // the receiver owns and frees it
        return true;
    }
    std::vector<PostedError> Posted() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }

private:
    std::mutex m_mutex;
    std::vector<PostedError> m_posted;
};

// A port that takes at most 16 KB per write, slowly, and tells the test about every write.
struct FakePort {
    std::mutex mutex;
    std::string received;
    std::uint64_t announced = 0;
    std::vector<int> endJobs;
    // Runs in the print thread, inside Write, so the send stands still until it returns. Tests use
    // this to look at or lock the state file at an exact point of the transfer.
    std::function<void(std::size_t totalBytes)> onWrite;
};

// Holds only a reference to its FakePort, so what was sent can still be read after the printer has
// closed and freed the channel. The port must outlive the printer.
class FakeChannel : public CPortChannel {
public:
    explicit FakeChannel(FakePort& port) : m_port(port) {}
    DWORD LastError() const override { return 0; }
    bool GetTimeouts(COMMTIMEOUTS& t) const override {
        t = m_timeouts;
        return true;
    }
    bool SetTimeouts(const COMMTIMEOUTS& t) override {
        m_timeouts = t;
        // Succeeds only for a total write timeout of 2000, so a printer that sets another value is
        // told that the call failed.
        return t.WriteTotalTimeoutConstant == 2000;
    }
    bool Open() override { return true; }
    void Close() override {}
    bool BeginJob(DWORD low, DWORD high) override {
        // The size arrives as two 32-bit halves. The high one is widened before the shift, as
        // shifting a DWORD by 32 is undefined.
        m_port.announced = (std::uint64_t(high) << 32) | low;
        return true;
    }
    bool Write(const void* buffer, DWORD length, DWORD* written) override {
        // The delay and the 16384-byte limit set the pace: a copy of 1200000 bytes needs at least
        // 74 writes, thus at least 740 ms. The short count also makes the caller send the rest
        // itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        *written = std::min<DWORD>(length, 16384);
        std::size_t total;
        {
            std::lock_guard<std::mutex> lock(m_port.mutex);
            m_port.received.append(static_cast<const char*>(buffer), *written);
            total = m_port.received.size();
        }
        // Called after the mutex is released, so a callback may take the port's mutex itself. The
        // total was read under the lock and belongs to this write.
        if (m_port.onWrite) m_port.onWrite(total);
        return true;
    }
    bool EndJob(int abort) override {
        // Keeps the abort argument of each call: 0 for a job ended normally, 1 for one broken off.
        // The number of entries shows how often a job was ended.
        m_port.endJobs.push_back(abort);
        return true;
    }

private:
    FakePort& m_port;
    COMMTIMEOUTS m_timeouts;
};

class FakeService : public CPortService {
public:
    explicit FakeService(FakePort& port) : m_port(port) {}
    std::unique_ptr<CPortNameList> CreateNameList() override { return nullptr; }
    std::unique_ptr<CPortChannel> OpenPort(const char* name) override {
        // Any other name gives null, as for a port that can't be opened.
        return CString(name) == "FAKE" ? std::make_unique<FakeChannel>(m_port) : nullptr;
    }
    bool AddPortDialog(CString&, CWnd*) override { return false; }
    bool DeletePortDialog(CWnd*) override { return false; }

private:
    FakePort& m_port;
};

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The i / 7 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 36. The
    // pattern repeats only after 7 * 256 = 1792 bytes, which does not divide 16384, so a block of
    // that size lost or sent twice shows in a comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i * 31 + i / 7);
    return bytes;
}

// The order of the members matters: ports is built from registry and queue from spool, and members
// are constructed in the order of their declaration. Printers are locals of the tests, so they are
// gone before the queue and the sink they refer to.
class QueuePrinterTest : public ::testing::Test {
protected:
    QueuePrinterTest()
        : ports(CRegistryStore(registry.file("registry.txt")), "Software\\Test\\Ports"), queue(spool.Dir(), 3000) {}

    std::unique_ptr<CQueuePrinter> MakePrinter(CPortService& service, const char* port) {
        // The printer is returned unstarted, with its sink already set, so an error in the very
        // first job is recorded as well.
        auto printer = std::make_unique<CQueuePrinter>(queue, service, port);
        printer->SetNotify(&notify, kNotifyMessage);
        return printer;
    }
    void AddPort(const char* name, const char* type, const std::string& target) {
        // The target is a path for a File port and the listener's address for a Tcp port. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(ports.AddPort(name, {type, CString(target), "", 2000}), ERROR_SUCCESS);
    }
    // A big print file, made sparse so the test stays quick.
    void SeedBigJob(std::int64_t size) {
        // Seed stores the size of the bytes it writes, here 1. The file is then stretched and the
        // record corrected to match, or the progress would be measured against one byte.
        spool.Seed({{1, kJobReady, kOwned, 1, nullptr, "big.prn", "x"}});
        ASSERT_EQ(::truncate(spool.File("big.prn").c_str(), size), 0);
        CQueueFile file(spool.Dir());
        ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
        file.Jobs().front()->SetSize(size);
        ASSERT_EQ(file.WriteAndClose(), kQueueDone);
    }

    SpoolFolder spool;
    TempDir registry;
    CPortManager ports;
    CJobQueue queue;
    RecordingNotify notify;
};

TEST_F(QueuePrinterTest, SendsEveryCopyToAFilePortAndRemovesThePrintedJob) {
    const std::string data = Pattern(120000);
    // The two jobs differ in the delete flag: the first must vanish with its file, the second must
    // stay with its own.
    spool.Seed({{1, kJobReady, kOwned, 3, nullptr, "a.prn", data}, {2, kJobReady, kJobOwnsFile, 1, nullptr, "b.prn", "bee"}});
    AddPort("Out", "File", registry.file("out.prn"));
    auto printer = MakePrinter(ports, "Out");
    printer->Start();
    // Polling starts right after Start, so this relies on IsIdle being false from then until the
    // queue has been worked off.
    ASSERT_TRUE(WaitUntil([&] { return printer->IsIdle(); }));
    printer->Stop();
    // The second job was sent last, so the file port holds its bytes.
    EXPECT_EQ(ReadWholeFile(registry.file("out.prn")), "bee");
    std::vector<JobView> jobs = ReadJobs(spool.Dir());
    ASSERT_EQ(Ids(jobs), (std::vector<LONG>{2}));
    EXPECT_EQ(jobs[0].state, kJobDone);
    EXPECT_FALSE(std::filesystem::exists(spool.File("a.prn")));
    EXPECT_TRUE(std::filesystem::exists(spool.File("b.prn")));
    EXPECT_TRUE(notify.Posted().empty());
}

TEST_F(QueuePrinterTest, SendsCopiesOneAfterTheOtherAndStoresTheProgress) {
    const std::string data = Pattern(1200000);  // each copy takes longer than the progress period
    spool.Seed({{1, kJobReady, kOwned, 3, nullptr, "a.prn", data}});
    FakePort port;
    struct Sample {
        std::size_t total;
        LONG copy;
        std::int64_t sent;
    };
    std::vector<Sample> samples;
    // A queue object of its own sees only what is in the state file, as another program would.
    CJobQueue monitor(spool.Dir(), 3000);
    port.onWrite = [&](std::size_t total) {
        // Filled in the print thread and read by the test only after Stop, so it has no lock. A
        // look that finds the file busy adds no sample, which the checks below allow for.
        monitor.EnumJobs([&](const CQueueJob& job, int) { samples.push_back({total, job.GetCurrentCopy(), job.GetBytesSent()}); });
    };
    FakeService service(port);
    auto printer = MakePrinter(service, "FAKE");
    printer->Start();
    ASSERT_TRUE(WaitUntil([&] { return printer->IsIdle(); }));
    printer->Stop();

    EXPECT_EQ(port.received, data + data + data);
    // The announced size is that of one copy, although three are sent within one job.
    EXPECT_EQ(port.announced, data.size());
    EXPECT_EQ(port.endJobs, std::vector<int>{0});
    EXPECT_TRUE(ReadJobs(spool.Dir()).empty());
    // The copy counts up 1, 2, 3; the bytes stored restart with each copy and never run ahead.
    LONG lastCopy = 0;
    std::set<LONG> withProgress;
    for (const Sample& s : samples) {
        EXPECT_GE(s.copy, lastCopy);
        lastCopy = s.copy;
        // Bytes of the current copy that are out: with 1216384 in total during copy 2, 1216384 -
        // 1200000 = 16384. The stored count may lag behind this but never exceed it.
        std::int64_t inCopy = std::int64_t(s.total) - std::int64_t(s.copy - 1) * std::int64_t(data.size());
        EXPECT_LE(s.sent, inCopy) << "copy " << s.copy;
        if (s.sent > 0) withProgress.insert(s.copy);
    }
    EXPECT_EQ(lastCopy, 3);
    EXPECT_EQ(withProgress, (std::set<LONG>{1, 2, 3}));
}

TEST_F(QueuePrinterTest, SendsToATcpListenerOnLoopback) {
    const std::string data = Pattern(500000);
    spool.Seed({{1, kJobReady, kOwned, 2, nullptr, "a.prn", data}});
    LoopbackServer server;
    std::string received;
    server.Serve([&](int fd) { received = ReadUntilClosed(fd); });
    AddPort("Net", "Tcp", server.target());
    auto printer = MakePrinter(ports, "Net");
    printer->Start();
    ASSERT_TRUE(WaitUntil([&] { return printer->IsIdle(); }));
    // The server's thread fills received, so it must have ended before the string is read. Both
    // copies come over the one connection.
    server.Join();
    EXPECT_EQ(received.size(), 2 * data.size());
    EXPECT_TRUE(received == data + data);
    EXPECT_TRUE(ReadJobs(spool.Dir()).empty());
}

TEST_F(QueuePrinterTest, DeletingThePrintingJobEndsTheSendWithinAboutHalfASecond) {
    SeedBigJob(std::int64_t(64) << 20);
    LoopbackServer server(4096);
    std::string received;
    bool reset = false;
    server.Serve([&](int fd) { received = ReadUntilClosed(fd, 4096, 1, &reset); });
    AddPort("Net", "Tcp", server.target());
    auto printer = MakePrinter(ports, "Net");
    printer->Start();
    // Stored progress proves that the send is under way; a deletion before that would only test
    // the removal of a waiting job.
    ASSERT_TRUE(WaitUntil([&] {
        auto jobs = ReadJobs(spool.Dir());
        return !jobs.empty() && jobs[0].bytesSent > 0;
    }));
    // The deletion comes through a second queue object, so the printer can learn of it only from
    // the state file.
    CJobQueue window(spool.Dir(), 3000);
    const auto asked = Clock::now();
    ASSERT_EQ(window.DeleteJob(1), kQueueDone);
    // DeleteJob returns while the send may still be going on, so the record and the file are
    // checked only after the printer is idle.
    ASSERT_TRUE(WaitUntil([&] { return printer->IsIdle(); }));
    // The bound is wider than the half second in the test's name, to leave room for a loaded
    // machine.
    EXPECT_LT(MsSince(asked), 1500);
    RecordProperty("deletion_ms", int(MsSince(asked)));
    server.Join();
    EXPECT_LT(received.size(), std::size_t(64) << 20);
    EXPECT_TRUE(reset);  // an aborted job is cut off, not ended as if complete
    EXPECT_TRUE(ReadJobs(spool.Dir()).empty());
    EXPECT_FALSE(std::filesystem::exists(spool.File("big.prn")));
    EXPECT_TRUE(notify.Posted().empty());
}

TEST_F(QueuePrinterTest, StoppingDuringASendKeepsTheJobAndItsFile) {
    SeedBigJob(std::int64_t(64) << 20);
    LoopbackServer server(4096);
    server.Serve([&](int fd) { ReadUntilClosed(fd, 4096, 1); });
    AddPort("Net", "Tcp", server.target());
    auto printer = MakePrinter(ports, "Net");
    printer->Start();
    ASSERT_TRUE(WaitUntil([&] {
        auto jobs = ReadJobs(spool.Dir());
        return !jobs.empty() && jobs[0].bytesSent > 0;
    }));
    const auto asked = Clock::now();
    printer->Stop();
    EXPECT_LT(MsSince(asked), 1500);
    EXPECT_TRUE(printer->IsIdle());
    std::vector<JobView> jobs = ReadJobs(spool.Dir());
    ASSERT_EQ(jobs.size(), 1u);
    // A stopped job goes back to Ready with copy 0, so the next start prints it from the
    // beginning; that needs its file, which must still be there.
    EXPECT_EQ(jobs[0].state, kJobReady);
    EXPECT_EQ(jobs[0].currentCopy, 0);
    EXPECT_TRUE(std::filesystem::exists(spool.File("big.prn")));
}

TEST_F(QueuePrinterTest, ABusyStateFileBetweenCopiesDoesNotTrapTheThread) {
    const std::string data = Pattern(20000);
    spool.Seed({{1, kJobReady, kOwned, 2, nullptr, "a.prn", data}});
    // The printer's queue waits only 400 ms for the lock, so a transaction that can't get the file
    // gives up during the test.
    CJobQueue shortQueue(spool.Dir(), 400);
    FakePort port;
    CStateFileLock other;
    // Set in the print thread and polled by the test, hence atomic.
    std::atomic<bool> held{false};
    port.onWrite = [&](std::size_t total) {
        // The first copy goes out as 16384 + 3616 bytes, so the total equals 20000 once, at its
        // end. The lock is taken before Write returns, so the printer finds the file busy when it
        // moves on to the second copy.
        if (total == data.size() && !held) {  // the first copy is out: another computer takes the file
            ASSERT_EQ(other.Lock(spool.StatePath(), "", 5000), state_file::kDone);
            held = true;
        }
    };
    FakeService service(port);
    CQueuePrinter printer(shortQueue, service, "FAKE");
    printer.Start();
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    std::thread release([&] {
        // The lock outlasts the call to Stop, so the thread has to end while the file is held or
        // soon after its release.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Unlock();
    });
    const auto asked = Clock::now();
    printer.Stop();
    release.join();
    EXPECT_LT(MsSince(asked), 3000);
    // One copy of two is out, so the job is ended once and as aborted.
    EXPECT_EQ(port.endJobs, std::vector<int>{1});
    std::vector<JobView> jobs = ReadJobs(spool.Dir());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, kJobReady);
    EXPECT_TRUE(std::filesystem::exists(spool.File("a.prn")));
}

TEST_F(QueuePrinterTest, FailuresEndTheJobAsErrorReportOnceAndGoOffline) {
    TempDir elsewhere;
    WriteWholeFile(elsewhere.file("secret"), "not for the printer");
    AddPort("Out", "File", registry.file("out.prn"));
    struct Case {
        const char* what;
        const char* port;
        // The two paths in spool serve only as marks: each case runs in a folder of its own, and
        // the real path is put in below. The path in elsewhere is used as it is.
        std::string file;  // the job's print file; created unless it is "missing"
        int type;
        DWORD code;
        std::string name;
    } cases[] = {
        {"removed spool file", "Out", spool.File("missing.prn"), kErrorOpenSpoolFile, port_error::kFileNotFound,
         spool.File("missing.prn")},
        {"file outside the spool folder", "Out", elsewhere.file("secret"), kErrorOpenSpoolFile,
         port_error::kAccessDenied, elsewhere.file("secret")},
        {"unknown port", "Nowhere", spool.File("a.prn"), kErrorOpenPort, port_error::kBadDevice, "Nowhere"},
    };
    for (const Case& c : cases) {
        SpoolFolder folder;
        WriteWholeFile(folder.File("a.prn"), "data");
        // Empty file bytes keep Seed from creating a print file; the record it writes is replaced
        // in the next block.
        folder.Seed({{1, kJobReady, kOwned, 1, nullptr, "", ""}});
        {
            CQueueFile file(folder.Dir());
            ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
            // Turns the marks into paths of this case's folder. The job is built as the owner of
            // its file, also for the one outside the folder.
            std::string path = c.file == spool.File("a.prn") ? folder.File("a.prn")
                               : c.file == spool.File("missing.prn") ? folder.File("missing.prn") : c.file;
            *file.Jobs().front() = CQueueJob(1, CString(path), "t", 1, nullptr, true);
            file.Jobs().front()->SetState(kJobReady);
            ASSERT_EQ(file.WriteAndClose(), kQueueDone);
        }
        CJobQueue jobs(folder.Dir(), 3000);
        RecordingNotify sink;
        CQueuePrinter printer(jobs, ports, c.port);
        printer.SetNotify(&sink, kNotifyMessage);
        printer.Start();
        // Both are needed: offline shows that the failure was handled, idle that the thread has
        // finished with the job.
        ASSERT_TRUE(WaitUntil([&] { return printer.IsOffline() && printer.IsIdle(); })) << c.what;
        auto posted = sink.Posted();
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].message, kNotifyMessage);
        EXPECT_EQ(posted[0].type, c.type) << c.what;
        EXPECT_EQ(posted[0].code, c.code) << c.what;
        std::string expectedName = c.name == spool.File("missing.prn") ? folder.File("missing.prn") : c.name;
        EXPECT_EQ(posted[0].name, CString(expectedName)) << c.what;
        std::vector<JobView> left = ReadJobs(folder.Dir());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].state, kJobError) << c.what;
        printer.Stop();  // wakes the thread parked offline
    }
    // The file outside survives although its job claims to own it, and neither its text nor
    // anything else came out of the port.
    EXPECT_EQ(ReadWholeFile(elsewhere.file("secret")), "not for the printer");
    EXPECT_EQ(ReadWholeFile(registry.file("out.prn")), "");
}

TEST_F(QueuePrinterTest, AWriteErrorIsReportedWithThePort) {
    // The job is far larger than what the connection can buffer, so the printer is still writing
    // when the line breaks.
    SeedBigJob(std::int64_t(64) << 20);
    LoopbackServer closing;
    closing.Serve([](int fd) {
        ReadBytes(fd, 1);  // the job has begun
        // Linger on with a time of 0 makes the close send a reset in place of an orderly end.
        linger option = {1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);  // the printer resets the line
    });
    AddPort("Gone", "Tcp", closing.target());
    auto printer = MakePrinter(ports, "Gone");
    printer->Start();
    ASSERT_TRUE(WaitUntil([&] { return printer->IsOffline() && printer->IsIdle(); }));
    auto posted = notify.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, kErrorWritePort);
    EXPECT_EQ(posted[0].name, "Gone");
    // Which of the two codes comes depends on whether the reset is met by the write itself or had
    // already closed the line before it.
    EXPECT_TRUE(posted[0].code == port_error::kConnectionReset || posted[0].code == port_error::kNoData) << posted[0].code;
    EXPECT_EQ(ReadJobs(spool.Dir())[0].state, kJobError);
    EXPECT_TRUE(std::filesystem::exists(spool.File("big.prn")));
}

TEST_F(QueuePrinterTest, OfflineHoldsThePrintingBackUntilOnline) {
    spool.Seed({{1, kJobReady, kOwned, 1, nullptr, "a.prn", "abc"}});
    AddPort("Out", "File", registry.file("out.prn"));
    auto printer = MakePrinter(ports, "Out");
    printer->GoOffline();
    printer->Start();
    // Nothing can be waited for here, since the point is that nothing happens; the pause gives a
    // wrongly started job time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadJobs(spool.Dir())[0].state, kJobReady);
    printer->GoOnline();
    printer->Start();
    // Idle alone is not enough, as a printer that has not yet picked up the job could look the
    // same; the empty queue shows that it was printed.
    ASSERT_TRUE(WaitUntil([&] { return printer->IsIdle() && ReadJobs(spool.Dir()).empty(); }));
    EXPECT_EQ(ReadWholeFile(registry.file("out.prn")), "abc");
    // Without a sink a record is freed by the sender (the leak checker watches).
    printer->SetNotify(nullptr, 0);
    printer->PostError(kErrorOpenPort, "x", 1);
}

}  // namespace
