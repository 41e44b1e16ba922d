// The picture window with its conversion worker, offscreen: the bar along the bottom, the
// converted picture in place of the snapshot, and the worker's end with the window's.
#include "dialogs/progress_dib_wnd.h"

#include "dialogs/row_transform.h"
#include "platform/image/import_registry.h"
#include "platform/ui/metrics_service.h"
#include "resources/common/window_styles.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Inverts every byte of a row; each row takes rowDelay.
class InvertRows : public CRowTransform {
public:
    // The default of 0 makes a quick transform; a test that must catch a conversion while it runs
    // passes a delay.
    explicit InvertRows(std::chrono::microseconds rowDelay = 0us) : m_delay(rowDelay) {}
    void ConvertRow(const BYTE* source, BYTE* destination, int count) override {
        if (m_delay.count()) std::this_thread::sleep_for(m_delay);
        // count is in pixels of three bytes, so a row of 50 pixels inverts 150 bytes and leaves
        // whatever follows them untouched.
        for (int i = 0; i < 3 * count; ++i) destination[i] = BYTE(255 - source[i]);
        // Counted after the bytes are written, so a count of n means n finished rows.
        ++rows;
    }
    // Atomic because the worker's thread counts while the test's thread reads.
    std::atomic<int> rows{0};

private:
    std::chrono::microseconds m_delay;
};

// The moduli keep both coordinates within a byte and differ, so that swapped axes show: (640, 480)
// gives 640 % 251 = 138 and 480 % 241 = 239.
std::array<std::uint8_t, 3> Pattern(int x, int y) { return {std::uint8_t(x % 251), std::uint8_t(y % 241), 40}; }

// The worker's messages reach the window only while events are processed on this thread, so a
// plain sleep would wait in vain. Returns false after 20 seconds, which makes a hung conversion a
// failed test.
template <class Ready>
bool PumpUntil(Ready ready) {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
        QApplication::processEvents();
        if (ready()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class ProgressDibWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        AfxSetImportRegistry(&m_registry);
    }
    // The globals are cleared here because m_registry is destroyed with the fixture, after
    // TearDown; a pointer left set would dangle into the next test.
    void TearDown() override {
        AfxSetImportRegistry(nullptr);
        AfxSetMetrics(nullptr);
    }
    // The path is the same on each call, so a second call in one test would overwrite the first
    // snapshot.
    std::string Bmp(int width, int height) {
        const std::string path = m_dir.file("snapshot.bmp");
        WriteBmp24(path, width, height, Pattern);
        return path;
    }
    static std::unique_ptr<CProgressDibWnd> Window(const std::string& file, BOOL withBar) {
        auto wnd = std::make_unique<CProgressDibWnd>(file.c_str(), withBar);
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. The
        // style lacks WS_VISIBLE.
        EXPECT_TRUE(wnd->Create(0, "preview", WS_POPUP | WS_CAPTION | WS_THICKFRAME, CRect(0, 0, 300, 200), nullptr));
        return wnd;
    }

    CImpLibMgr m_registry{nullptr};
    TempDir m_dir;
};

TEST_F(ProgressDibWndTest, ALargeSnapshotConvertsWithAtMostTwentyProgressStepsOnAThinBottomBar) {
    auto wnd = Window(Bmp(1000, 1000), TRUE);
    ASSERT_TRUE(wnd->HasSnapshot());
    CProgressCtrl* bar = wnd->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    auto* widget = qobject_cast<QProgressBar*>(bar->GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isVisible());
    CRect client;
    wnd->GetClientRect(&client);
    // Three quarters of the scroll bar's 17 pixels, across the whole client width.
    EXPECT_EQ(widget->geometry(), QRect(0, client.Height() - 12, client.Width(), 12));

    std::vector<int> steps;
    // Connected before the start, or the first value would be missed. Qt emits valueChanged only
    // when the value differs from the last, so repeated values are not counted.
    QObject::connect(widget, &QProgressBar::valueChanged, [&](int value) { steps.push_back(value); });
    InvertRows invert;
    wnd->StartConversion(&invert);
    // Asks whether the bar would show if its window did; isVisible would also need the window
    // itself on screen.
    EXPECT_TRUE(widget->isVisibleTo(wnd->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetPicture() != nullptr; }));
    EXPECT_FALSE(widget->isVisibleTo(wnd->GetSafeHwnd()));
    EXPECT_EQ(invert.rows.load(), 1000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 0) << "the bar starts at 0";
    EXPECT_EQ(steps.back(), 100);
    EXPECT_LE(steps.size(), 22u) << "the start, at most 20 progress posts and done";

    const QImage* picture = wnd->GetPicture()->GetImage();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->size(), QSize(1000, 1000));
    // The points lie at both ends of a row and near the last row, so a picture upside down or
    // shifted would fail: (3, 998) has the pattern {3, 34, 40} and must show {252, 221, 215}.
    for (auto [x, y] : {std::pair{0, 0}, {999, 0}, {3, 998}, {640, 480}}) {
        const auto rgb = Pattern(x, y);
        const QRgb p = picture->pixel(x, y);
        EXPECT_EQ(qRed(p), 255 - rgb[0]) << x << "," << y;
        EXPECT_EQ(qGreen(p), 255 - rgb[1]) << x << "," << y;
        EXPECT_EQ(qBlue(p), 255 - rgb[2]) << x << "," << y;
    }
}

TEST_F(ProgressDibWndTest, WithoutABarTheResultStillArrivesAndWithoutASnapshotNothingStarts) {
    auto wnd = Window(Bmp(40, 30), FALSE);
    EXPECT_EQ(wnd->GetProgressBar(), nullptr);
    InvertRows invert;
    wnd->StartConversion(&invert);
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetPicture() != nullptr; }));
    // One call of ConvertRow for each of the 30 rows.
    EXPECT_EQ(invert.rows.load(), 30);

    // Without a picture there is no window to make, and nothing to convert.
    CProgressDibWnd none(m_dir.file("missing.bmp").c_str(), TRUE);
    EXPECT_FALSE(none.HasSnapshot());
    EXPECT_FALSE(none.Create(0, "preview", WS_POPUP | WS_CAPTION | WS_THICKFRAME, CRect(0, 0, 300, 200), nullptr));
    none.StartConversion(&invert);
    EXPECT_TRUE(none.GetWorker().IsIdle());
    EXPECT_EQ(none.GetProgressBar(), nullptr);
}

TEST_F(ProgressDibWndTest, ASecondStartReplacesTheFirstAndOnlyItsPictureIsShown) {
    auto wnd = Window(Bmp(50, 400), TRUE);
    InvertRows slow(500us), quick;
    wnd->StartConversion(&slow);
    while (slow.rows.load() == 0) std::this_thread::yield();
    wnd->StartConversion(&quick);
    // Read once the second start has returned. If the first worker were still running, its count
    // would move on and the comparison at the end would fail.
    const int slowRows = slow.rows.load();
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetPicture() != nullptr; }));
    // More rounds of events after the picture, so that a late message of the first conversion
    // would have its effect before the counts are compared.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // 400 rows of at least 500 microseconds take 200 ms or more, so the first conversion is far
    // from its end when it is replaced.
    EXPECT_LT(slowRows, 400);
    EXPECT_EQ(slow.rows.load(), slowRows);
    EXPECT_EQ(quick.rows.load(), 400);
}

TEST_F(ProgressDibWndTest, ADoneLeftOverFromACollectedConversionDoesNotStopTheNextOne) {
    auto wnd = Window(Bmp(50, 400), TRUE);
    InvertRows quick, slow(500us);
    wnd->StartConversion(&quick);
    // Finished, its done message posted but not handled when the next conversion starts.
    while (!wnd->GetWorker().IsIdle()) std::this_thread::yield();
    // The quick conversion's done message is still queued, as the wait above processes no events.
    // Taken for the slow one's, it would end that conversion before its 400 rows.
    wnd->StartConversion(&slow);
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetPicture() != nullptr; }));
    EXPECT_EQ(slow.rows.load(), 400);
}

TEST_F(ProgressDibWndTest, AWindowDestroyedWhileConvertingStopsItsWorker) {
    // Declared outside the block so that the transform outlives the window and the worker that
    // calls it.
    InvertRows slow(300us);
    {
        auto wnd = Window(Bmp(50, 1000), TRUE);
        wnd->StartConversion(&slow);
        while (slow.rows.load() < 2) std::this_thread::yield();
        wnd->DestroyWindow();
    }
    // Taken when the window is gone. At 300 microseconds or more a row, a worker still alive would
    // add rows during the 10 ms sleep below.
    const int rows = slow.rows.load();
    EXPECT_LT(rows, 1000);
    std::this_thread::sleep_for(10ms);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(slow.rows.load(), rows);
}

}  // namespace
