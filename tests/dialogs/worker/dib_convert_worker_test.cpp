// The preview conversion worker with a counting row transform: what it posts, when, and what it
// hands back, also when it is stopped, restarted or destroyed while it runs. Built into a program
// of its own so that a ThreadSanitizer build (CALDERINE_TSAN) needs only the platform libraries.
#include "dialogs/dib_convert_worker.h"

#include "dialogs/row_transform.h"
#include "platform/ui/wnd.h"
#include "resources/common/window_styles.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr UINT kDone = WM_USER + 1;
constexpr UINT kProgress = WM_USER + 2;

// Adds offset to every byte of a row and counts the rows; each row takes rowDelay.
class CountingTransform : public CRowTransform {
public:
    explicit CountingTransform(int offset, std::chrono::microseconds rowDelay = 0us) : m_offset(offset), m_delay(rowDelay) {}
    void ConvertRow(const BYTE* source, BYTE* destination, int count) override {
        if (m_delay.count()) std::this_thread::sleep_for(m_delay);
        for (int i = 0; i < 3 * count; ++i) destination[i] = BYTE(source[i] + m_offset);
        ++rows;
        if (onRow) onRow(rows.load());
    }
    std::atomic<int> rows{0};
    std::function<void(int)> onRow;

private:
    int m_offset;
    std::chrono::microseconds m_delay;
};

// Records the worker's messages in the order they arrive.
class Recorder : public CWnd {
public:
    explicit Recorder(CDibConvertWorker* worker = nullptr) {
        MapMessage(kDone, [this, worker](WPARAM w, LPARAM l) {
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
            ++done;
            if (!worker) return LRESULT(0);
            // Idle is set before done is posted: the result is there without waiting.
            EXPECT_TRUE(worker->IsIdle());
            result = worker->FetchResult();
            return LRESULT(0);
        });
        MapMessage(kProgress, [this](WPARAM w, LPARAM) {
            EXPECT_EQ(done, 0) << "progress after done";
            progress.push_back(int(w));
            return LRESULT(0);
        });
        CreateEx(0, nullptr, "recorder", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    int done = 0;
    std::vector<int> progress;
    std::vector<BYTE> result;
};

// Runs the window thread's events until ready, at most ten seconds.
template <class Ready>
bool PumpUntil(Ready ready) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        QApplication::processEvents();
        if (ready()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void Drain() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A DIB of width x rows pixels, byte k of each row = k + row.
CPackedDib Picture(int width, int rows) {
    CPackedDib dib;
    dib.Create(width, rows, true);
    for (int y = 0; y < rows; ++y) {
        BYTE* row = dib.RowFromTop(y);
        for (int k = 0; k < 3 * width; ++k) row[k] = BYTE(k + y);
    }
    return dib;
}

// The source with every pixel byte raised by offset (padding stays 0).
std::vector<BYTE> Raised(const CPackedDib& source, int offset) {
    CPackedDib out;
    out.Assign(source.Data(), source.Size());
    for (int y = 0; y < out.Height(); ++y)
        for (int k = 0; k < 3 * out.Width(); ++k) out.RowFromTop(y)[k] = BYTE(source.RowFromTop(y)[k] + offset);
    return std::vector<BYTE>(out.Data(), out.Data() + out.Size());
}

TEST(DibConvertWorkerTest, PostsProgressInStepsOfMoreThanFivePercentThenDoneWithTheWholeResult) {
    struct Case {
        int rows;
        bool progressTarget;
    } cases[] = {{1, true}, {2, true}, {7, true}, {1000, true}, {50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        CDibConvertWorker worker;
        Recorder window(&worker);
        ASSERT_TRUE(worker.SetDoneTarget(window.GetSafeHwnd(), kDone));
        if (c.progressTarget) {
            ASSERT_TRUE(worker.SetProgressTarget(window.GetSafeHwnd(), kProgress));
        }
        const CPackedDib source = Picture(5, c.rows);
        CountingTransform add(3);
        ASSERT_TRUE(worker.Start(&source, &add));
        ASSERT_TRUE(PumpUntil([&] { return window.done > 0; }));
        Drain();
        EXPECT_EQ(window.done, 1);
        EXPECT_EQ(add.rows.load(), c.rows);
        EXPECT_EQ(window.result, Raised(source, 3));
        // A single row has no percentage; a window without a progress target gets none.
        if (c.rows == 1 || !c.progressTarget) {
            EXPECT_TRUE(window.progress.empty());
            continue;
        }
        ASSERT_FALSE(window.progress.empty());
        EXPECT_LE(window.progress.size(), 20u);
        EXPECT_GT(window.progress.front(), 5);
        for (size_t i = 1; i < window.progress.size(); ++i) EXPECT_GT(window.progress[i], window.progress[i - 1] + 5);
        // The last row gives 100, posted when the post before was below 95.
        const int last = window.progress.back();
        const int before = window.progress.size() > 1 ? window.progress[window.progress.size() - 2] : 0;
        if (last == 100) EXPECT_LT(before, 95);
        else EXPECT_GE(last, 95);
    }
}

TEST(DibConvertWorkerTest, RefusesASourceWhoseRowsDoNotFitBiSizeImage) {
    CDibConvertWorker worker;
    Recorder window(&worker);
    worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
    CountingTransform add(1);
    struct Case {
        const char* name;
        DWORD sizeImage;
    } cases[] = {{"biSizeImage 0", 0}, {"one byte short of the rows", 4 * 16 - 1}};
    for (const Case& c : cases) {
        CPackedDib source = Picture(5, 4);  // rows of 16 bytes
        std::vector<BYTE> bytes(source.Data(), source.Data() + source.Size());
        reinterpret_cast<BITMAPINFOHEADER*>(bytes.data())->biSizeImage = c.sizeImage;
        ASSERT_TRUE(source.Assign(bytes.data(), bytes.size()));
        EXPECT_FALSE(worker.Start(&source, &add)) << c.name;
        EXPECT_TRUE(worker.IsIdle()) << c.name;
    }
    EXPECT_FALSE(worker.Start(nullptr, &add));
    Drain();
    EXPECT_EQ(window.done, 0);
    EXPECT_EQ(add.rows.load(), 0);
    EXPECT_TRUE(worker.FetchResult().empty());
}

TEST(DibConvertWorkerTest, AStopAtTheStartPostsNothingAndTheNextStartStillDelivers) {
    CDibConvertWorker worker;
    Recorder window(&worker);
    worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
    worker.SetProgressTarget(window.GetSafeHwnd(), kProgress);
    const CPackedDib source = Picture(4, 1000);
    CountingTransform slow(1, 200us);
    ASSERT_TRUE(worker.Start(&source, &slow));
    worker.Stop();
    EXPECT_TRUE(worker.IsIdle());
    const int converted = slow.rows.load();
    EXPECT_LT(converted, 1000);
    EXPECT_TRUE(worker.FetchResult().empty()) << "a stopped conversion has no result";
    Drain();
    EXPECT_EQ(window.done, 0);
    EXPECT_EQ(slow.rows.load(), converted) << "no row after Stop returned";
    CountingTransform add(2);
    ASSERT_TRUE(worker.Start(&source, &add));
    ASSERT_TRUE(PumpUntil([&] { return window.done > 0; }));
    EXPECT_EQ(window.result, Raised(source, 2));
    // After a conversion that finished, one stopped half way hands out no half-converted picture.
    ASSERT_TRUE(worker.Start(&source, &slow));
    while (slow.rows.load() == converted) std::this_thread::yield();
    worker.Stop();
    EXPECT_TRUE(worker.FetchResult().empty());
}

TEST(DibConvertWorkerTest, OfTwoQuickStartsOnlyTheSecondPostsDone) {
    CDibConvertWorker worker;
    Recorder window(&worker);
    worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
    const CPackedDib source = Picture(4, 1000);
    CountingTransform first(1, 500us), second(7);
    ASSERT_TRUE(worker.Start(&source, &first));
    while (first.rows.load() == 0) std::this_thread::yield();
    // Targets change only while no thread runs.
    EXPECT_FALSE(worker.SetDoneTarget(nullptr, 0));
    ASSERT_TRUE(worker.Start(&source, &second));
    ASSERT_TRUE(PumpUntil([&] { return window.done > 0; }));
    Drain();
    EXPECT_EQ(window.done, 1);
    EXPECT_LT(first.rows.load(), 1000);
    EXPECT_EQ(window.result, Raised(source, 7));
}

TEST(DibConvertWorkerTest, DestroyedWhileRunningItStopsAndPostsNothingAfterwards) {
    Recorder window;
    const CPackedDib source = Picture(4, 1000);
    CountingTransform slow(1, 200us);
    {
        CDibConvertWorker worker;
        worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
        worker.SetProgressTarget(window.GetSafeHwnd(), kProgress);
        ASSERT_TRUE(worker.Start(&source, &slow));
        while (slow.rows.load() < 3) std::this_thread::yield();
    }
    const int converted = slow.rows.load();
    EXPECT_LT(converted, 1000);
    std::this_thread::sleep_for(20ms);
    Drain();
    EXPECT_EQ(window.done, 0);
    EXPECT_EQ(slow.rows.load(), converted);
}

TEST(DibConvertWorkerTest, AWindowGoneBeforeTheEndGetsNoPost) {
    CDibConvertWorker worker;
    auto window = std::make_unique<Recorder>();
    worker.SetDoneTarget(window->GetSafeHwnd(), kDone);
    worker.SetProgressTarget(window->GetSafeHwnd(), kProgress);
    const CPackedDib source = Picture(4, 300);
    CountingTransform slow(1, 200us);
    ASSERT_TRUE(worker.Start(&source, &slow));
    window.reset();
    worker.Stop();
    ASSERT_TRUE(worker.Start(&source, &slow));
    while (!worker.IsIdle()) std::this_thread::sleep_for(1ms);
    Drain();  // nothing may arrive at the deleted window
}

// A thread that is slow to end after its last row: its thread-local object takes 300 ms to go.
struct SlowThreadEnd {
    std::atomic<bool>* ended;
    ~SlowThreadEnd() {
        std::this_thread::sleep_for(300ms);
        ended->store(true);
    }
};

TEST(DibConvertWorkerTest, AWorkerSlowToEndAfterItsLastRowStillDeliversItsResult) {
    CDibConvertWorker worker;
    Recorder window(&worker);
    worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
    const CPackedDib source = Picture(3, 4);
    std::atomic<bool> ended{false};
    CountingTransform add(5);
    add.onRow = [&](int row) {
        if (row == 4) thread_local SlowThreadEnd slow{&ended};
    };
    ASSERT_TRUE(worker.Start(&source, &add));
    ASSERT_TRUE(PumpUntil([&] { return window.done > 0; }));
    EXPECT_FALSE(ended.load()) << "done arrived only after the thread had ended";
    EXPECT_EQ(window.result, Raised(source, 5));
}

// Posts as the framework does and notes whether the worker was idle when its done went out.
CDibConvertWorker* g_observed = nullptr;
std::atomic<int> g_doneWhileRunning{0};
BOOL ObservingPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDone && g_observed && !g_observed->IsIdle()) ++g_doneWhileRunning;
    return ::PostMessage(window, message, wParam, lParam);
}

TEST(DibConvertWorkerTest, DoneGoesOutOnlyOnceTheWorkerIsIdle) {
    CDibConvertWorker worker;
    Recorder window(&worker);
    ASSERT_TRUE(worker.SetPoster(&ObservingPost));
    worker.SetDoneTarget(window.GetSafeHwnd(), kDone);
    g_observed = &worker;
    g_doneWhileRunning = 0;
    const CPackedDib source = Picture(3, 4);
    CountingTransform add(5);
    for (int run = 0; run < 3; ++run) {
        const int before = window.done;
        ASSERT_TRUE(worker.Start(&source, &add));
        ASSERT_TRUE(PumpUntil([&] { return window.done > before; }));
    }
    g_observed = nullptr;
    EXPECT_EQ(g_doneWhileRunning.load(), 0);
    EXPECT_EQ(window.result, Raised(source, 5));
}

}  // namespace
