// Picture windows and the background conversion of their pictures, offscreen.
#include "profiler/app/picture_wnd.h"
#include "profiler/app/preview_picture_wnd.h"
#include "profiler/app/primaries_preview_picture.h"

#include "platform/color/func_8.h"
#include "platform/image/import_registry.h"
#include "platform/image/snapshot_dib.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "resources/common/window_styles.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The products must fit a byte, which holds up to x = 63 and y = 85. The largest picture made from
// it here is 40 by 40.
std::array<std::uint8_t, 3> Gradient(int x, int y) { return {std::uint8_t(4 * x), std::uint8_t(3 * y), 50}; }

// Several rounds are run because handling one event may post another, such as a resize that leads
// to a second resize.
void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Polls on the calling thread and handles no events itself, so a condition that depends on a
// posted message has to call Pump within done. It returns false after ten seconds, leaving the
// failure to the caller's assertion.
template <class Done>
bool WaitFor(Done done) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Adds offset to every channel; each row takes rowDelay. Counts the jobs inside it at once.
class AddFunc : public CFunc_8 {
public:
    explicit AddFunc(int offset, std::chrono::microseconds rowDelay = 0us) : m_offset(offset), m_delay(rowDelay) {}
    BOOL Trn(const BYTE* in, BYTE* out) const override {
        for (int i = 0; i < 3; ++i) out[i] = BYTE(in[i] + m_offset);
        return TRUE;
    }
    void TrnRow(const BYTE* in, BYTE* out, size_t count) const override {
        const int inside = ++s_inside;
        int seen = s_mostInside.load();
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends
        // either when this count is stored or when another thread has stored one at least as high.
        while (inside > seen && !s_mostInside.compare_exchange_weak(seen, inside)) {}
        // The sleep lies between the two counter steps, so a slow row stays counted as inside and
        // an overlap with another job is easy to catch.
        if (m_delay.count()) std::this_thread::sleep_for(m_delay);
        CFunc_8::TrnRow(in, out, count);
        --s_inside;
    }
    // Shared by all instances, because the conversions that must not overlap use different AddFunc
    // objects.
    static inline std::atomic<int> s_inside{0}, s_mostInside{0};

private:
    int m_offset;
    std::chrono::microseconds m_delay;
};

class CommandRecorder : public CCmdTarget {
public:
    struct Call {
        UINT id;
        int code;
        void* extra;
    };
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*) override {
        calls.push_back({nID, nCode, pExtra});
        return TRUE;
    }
    std::vector<Call> calls;
};

class PictureWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());  // 1280 x 1024 at 96 dpi
        AfxSetImportRegistry(&m_registry);
        // Only the maximum needs resetting between tests; s_inside returns to zero by itself as
        // each row leaves TrnRow.
        AddFunc::s_mostInside = 0;
    }
    void TearDown() override {
        // The registry is a member of the fixture, so the global pointer to it is taken back
        // before it is destroyed.
        AfxSetImportRegistry(nullptr);
        AfxSetMetrics(nullptr);
    }

    std::string Bmp(const char* name, int width, int height) {
        const std::string path = m_dir.file(name);
        WriteBmp24(path, width, height, Gradient);
        return path;
    }
    std::unique_ptr<CWnd> Owner(int left, int top) {
        auto owner = std::make_unique<CWnd>();
        EXPECT_TRUE(owner->CreateEx(0, nullptr, "owner", WS_POPUP, CRect(left, top, left + 300, top + 400), nullptr, 0));
        return owner;
    }
    static CSize Client(CWnd& wnd) {
        CRect r;
        wnd.GetClientRect(&r);
        return r.Size();
    }
    // The pixel of the converted bitmap shown, as red, green, blue.
    static std::array<int, 3> Shown(const CPreviewPictureWnd& wnd, int x, int y) {
        const QRgb p = wnd.GetConvertedBitmap()->GetImage()->pixel(x, y);
        return {qRed(p), qGreen(p), qBlue(p)};
    }

    CImpLibMgr m_registry{nullptr};
    TempDir m_dir;
};

// The area is in square inches at 96 dpi. For 20 it is 184320 pixels, which at 4:3 gives a height
// of 371 and a width of 371 * 40 / 30 = 494. The right edge lies 6 pixels inside the owner, 900 +
// 6, and the top three captions of 23 below it, 100 + 69. An area of 1000 is held to two thirds of
// the screen: 853 wide, or 682 high for the tall picture. A margin of 6 is kept at the left and
// bottom screen edges.
TEST_F(PictureWndTest, InitialRectangleCoversTheAreaLeftOfTheOwnerWithinTheScreen) {
    struct Case {
        const char* name;
        int width, height;
        double area;
        bool owner;
        int ownerLeft, ownerTop;
        CRect expected;
    } cases[] = {
        {"left of the owner, three captions down", 40, 30, 20, true, 900, 100, CRect(412, 169, 906, 540)},
        {"kept on the screen at left and bottom", 40, 30, 20, true, 50, 900, CRect(6, 647, 500, 1018)},
        {"two thirds of the screen, wide picture", 40, 30, 1000, true, 900, 100, CRect(53, 169, 906, 808)},
        {"two thirds of the screen, tall picture", 30, 40, 1000, true, 900, 500, CRect(395, 336, 906, 1018)},
        {"half a square inch", 40, 40, 0.5, true, 300, 0, CRect(239, 69, 306, 136)},
        {"no owner", 40, 30, 20, false, 0, 0, CRect(6, 69, 500, 440)},
    };
    for (const Case& c : cases) {
        CSnapshotDib image;
        ASSERT_TRUE(image.Load(Bmp("pic.bmp", c.width, c.height).c_str(), 0, TRUE));
        std::unique_ptr<CWnd> owner = c.owner ? Owner(c.ownerLeft, c.ownerTop) : nullptr;
        CPictureWnd wnd;
        wnd.SetImage(&image);
        ASSERT_TRUE(wnd.Create(owner.get(), WS_POPUP | WS_CAPTION | WS_THICKFRAME, c.area)) << c.name;
        CRect rect;
        // The rectangle is asked for separately as well as read from the placed window, so a wrong
        // calculation can be told from a wrong placement.
        wnd.GetInitialRect(&rect, owner.get(), c.area);
        EXPECT_EQ(rect, c.expected) << c.name;
        CRect placed;
        wnd.GetWindowRect(&placed);
        EXPECT_EQ(placed, c.expected) << c.name << ": where Create put it";
    }
}

TEST_F(PictureWndTest, ResizingKeepsThePicturesAspect) {
    CSnapshotDib image;
    ASSERT_TRUE(image.Load(Bmp("pic.bmp", 40, 30).c_str(), 0, TRUE));
    CPictureWnd wnd;
    wnd.SetImage(&image);
    ASSERT_TRUE(wnd.Create(nullptr, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 20));
    Pump();
    struct Case {
        CSize dragged, kept;
    } cases[] = {{{600, 300}, {400, 300}}, {{300, 600}, {300, 225}}, {{401, 301}, {401, 300}}, {{80, 60}, {80, 60}}};
    for (const Case& c : cases) {
        wnd.SetWindowPos(nullptr, 0, 0, c.dragged.cx, c.dragged.cy, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        EXPECT_EQ(Client(wnd), c.kept) << c.dragged.cx << " x " << c.dragged.cy;
    }
    EXPECT_FALSE(wnd.GetSafeHwnd()->windowFlags() & Qt::WindowMaximizeButtonHint) << "maximising is not offered";
    EXPECT_FALSE(wnd.GetSafeHwnd()->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(PictureWndTest, FitToAspectLeavesNonPositiveSizes) {
    CSnapshotDib image;
    ASSERT_TRUE(image.Load(Bmp("pic.bmp", 40, 30).c_str(), 0, TRUE));
    CPictureWnd wnd;
    wnd.SetImage(&image);
    // Both arguments are read and written in place. With a side of zero or less there is no
    // meaningful ratio to keep, so both must come back unchanged.
    for (CSize size : {CSize(0, 50), CSize(50, -1)}) {
        int cx = size.cx, cy = size.cy;
        wnd.FitToAspect(cx, cy);
        EXPECT_EQ(CSize(cx, cy), size);
    }
}

TEST_F(PictureWndTest, EnterEscapeAndClosingNotifyTheOwnerWhoDeletesTheWindow) {
    CSnapshotDib image;
    ASSERT_TRUE(image.Load(Bmp("pic.bmp", 4, 3).c_str(), 0, TRUE));
    CPictureWnd wnd;
    wnd.SetImage(&image);
    ASSERT_TRUE(wnd.Create(nullptr, WS_POPUP | WS_CAPTION, 1));
    // This Escape must do nothing, and the later count of three calls proves that it left no
    // record behind.
    wnd.SendMessage(WM_KEYDOWN, VK_ESCAPE);  // nobody to tell yet
    CommandRecorder owner;
    wnd.SetNotify(10001, &owner);
    wnd.SendMessage(WM_KEYDOWN, VK_RETURN);
    wnd.SendMessage(WM_KEYDOWN, 'A');
    wnd.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    wnd.SendMessage(WM_CLOSE);
    ASSERT_EQ(owner.calls.size(), 3u);
    // Enter reports 1, while Escape and closing both report 2. The letter key in between adds
    // nothing, which is why four messages give three calls.
    const int codes[] = {1, 2, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(owner.calls[i].id, 10001u);
        EXPECT_EQ(owner.calls[i].code, codes[i]);
        EXPECT_EQ(owner.calls[i].extra, &wnd);
    }
    EXPECT_TRUE(wnd.IsWindow()) << "closing leaves the window to its owner";
}

TEST_F(PictureWndTest, TrimmedSystemMenuKeepsOnlyTheSeparatorBeforeClose) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Zero stands for a separator. They are placed at the start, in the middle, doubled and at the
    // end, so each position that could leave a stray line is tried; GetMenuItemID also gives 0 for
    // one, hence the 0 in the expected list.
    const UINT items[] = {0, SC_RESTORE, SC_MOVE, 0, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, 0, SC_CLOSE, SC_TASKLIST, 0};
    for (UINT id : items) menu.AppendMenu(id ? UINT(MF_STRING) : UINT(MF_SEPARATOR), id, id ? "item" : nullptr);
    CPictureWnd wnd;
    wnd.TrimSystemMenu(&menu);
    std::vector<UINT> left;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) left.push_back(menu.GetMenuItemID(int(i)));
    EXPECT_EQ(left, (std::vector<UINT>{SC_MOVE, SC_SIZE, 0, SC_CLOSE}));
}

TEST_F(PictureWndTest, AnUnloadableFileGivesNoWindowAndNoConversion) {
    WriteWholeFile(m_dir.file("notes.txt"), "not a picture");
    // One path cannot be opened and the other opens but holds no picture. Both must end in the
    // same harmless state, in which StartConversion creates no job.
    for (const std::string& path : {m_dir.file("missing.bmp"), m_dir.file("notes.txt")}) {
        CPreviewPictureWnd wnd(path.c_str(), nullptr);
        EXPECT_FALSE(wnd.IsWindow()) << path;
        EXPECT_FALSE(wnd.IsLoaded());
        AddFunc add(1);
        wnd.StartConversion(&add);
        EXPECT_EQ(wnd.GetJob(), nullptr);
    }
}

TEST_F(PictureWndTest, OnlyAFinishedConversionReplacesThePicture) {
    std::unique_ptr<CWnd> owner = Owner(900, 100);
    CPreviewPictureWnd wnd(Bmp("pic.bmp", 6, 40).c_str(), owner.get());
    ASSERT_TRUE(wnd.IsWindow());
    // The mask leaves out the low half, whose bits have a meaning particular to the window class.
    EXPECT_EQ(wnd.GetStyle() & 0xFFFF0000u, 0x90CC0000u);
    // Forty rows at 5 ms each take at least 200 ms, so the stop on the next lines comes while the
    // job is unfinished. Pumping afterwards would deliver an end message if one had been posted.
    AddFunc slow(9, 5ms);
    wnd.StartConversion(&slow);
    wnd.StopConversion();
    Pump();
    EXPECT_EQ(wnd.GetConvertedBitmap(), nullptr) << "a stopped job shows nothing";

    AddFunc add(10);
    wnd.StartConversion(&add);
    // The job posts its end after it is done; the window takes the result when that arrives.
    ASSERT_TRUE(WaitFor([&] {
        Pump();
        return wnd.GetConvertedBitmap() != nullptr;
    }));
    EXPECT_EQ(wnd.GetJob(), nullptr) << "the finished job is gone";
    // The source pixel is 4 * 5, 3 * 39 and 50, which is 20, 117, 50; adding 10 gives the expected
    // colour. The last row is chosen to show that the whole picture was converted.
    EXPECT_EQ(Shown(wnd, 5, 39), (std::array<int, 3>{30, 127, 60}));
    EXPECT_EQ(Shown(wnd, 0, 0), (std::array<int, 3>{10, 10, 60}));
}

TEST_F(PictureWndTest, TheWindowPaintsThePictureThenItsConversion) {
    const std::string path = m_dir.file("solid.bmp");
    // One flat colour, so stretching the picture to the window cannot change the pixel that is
    // compared.
    WriteBmp24(path, 8, 6, [](int, int) { return std::array<std::uint8_t, 3>{50, 60, 70}; });
    CPreviewPictureWnd wnd(path.c_str(), nullptr);
    ASSERT_TRUE(wnd.IsWindow());
    Pump();
    const QPoint middle(Client(wnd).cx / 2, Client(wnd).cy / 2);
    EXPECT_EQ(wnd.GetSafeHwnd()->grab().toImage().pixel(middle), qRgb(50, 60, 70));
    AddFunc add(30);
    wnd.StartConversion(&add);
    ASSERT_TRUE(WaitFor([&] {
        Pump();
        return wnd.GetConvertedBitmap() != nullptr;
    }));
    EXPECT_EQ(wnd.GetSafeHwnd()->grab().toImage().pixel(middle), qRgb(80, 90, 100));
}

TEST_F(PictureWndTest, QuickChangesStopEachRunningConversionFirst) {
    CPreviewPictureWnd wnd(Bmp("pic.bmp", 6, 40).c_str(), nullptr);
    ASSERT_TRUE(wnd.IsWindow());
    std::vector<std::unique_ptr<AddFunc>> changes;
    for (int i = 1; i <= 5; ++i) {
        // At 2 ms a row a conversion lasts at least 80 ms, so with 3 ms between changes each new
        // start meets a running one. The objects are held by pointer because a growing vector
        // would otherwise move them while a job may be using them.
        changes.push_back(std::make_unique<AddFunc>(i, 2ms));
        wnd.StartConversion(changes.back().get());
        std::this_thread::sleep_for(3ms);
    }
    // A value of 1 means that no new job entered a row before the old one had left its own.
    EXPECT_EQ(AddFunc::s_mostInside.load(), 1) << "two conversions ran at once";
    ASSERT_TRUE(WaitFor([&] {
        Pump();
        return wnd.GetConvertedBitmap() != nullptr;
    }));
    ASSERT_NE(wnd.GetConvertedBitmap(), nullptr);
    EXPECT_EQ(Shown(wnd, 1, 0), (std::array<int, 3>{4 + 5, 0 + 5, 50 + 5})) << "the last change is shown";
}

TEST_F(PictureWndTest, AConversionPostedToADeletedWindowIsDropped) {
    auto wnd = std::make_unique<CPreviewPictureWnd>(Bmp("pic.bmp", 6, 4).c_str(), nullptr);
    AddFunc add(1);
    wnd->StartConversion(&add);
    // This wait deliberately does not pump. The job finishes and posts its message, but the window
    // has not yet handled it when it is deleted, so the message is still queued for a handle that
    // no longer exists.
    ASSERT_TRUE(WaitFor([&] { return wnd->GetJob()->IsDone(); }));
    wnd.reset();
    Pump();  // the posted 0x559 finds no window
}

// A packed DIB of 3 x 2 pixels (rows of 9 bytes padded to 12), pixel (x, y from the top)
// = blue 10 x, green 40 y, red 7; biSizeImage as given.
std::vector<BYTE> SmallDib(LONG height, DWORD sizeImage) {
    std::vector<BYTE> dib(40 + 24, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 3;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = sizeImage;
    std::memcpy(dib.data(), &h, 40);
    const int rows = height < 0 ? -height : height;
    for (int stored = 0; stored < rows; ++stored) {
        const int y = height < 0 ? stored : rows - 1 - stored;
        BYTE* row = dib.data() + 40 + 12 * stored;
        for (int x = 0; x < 3; ++x) row[3 * x] = BYTE(10 * x), row[3 * x + 1] = BYTE(40 * y), row[3 * x + 2] = 7;
    }
    return dib;
}

// Counts the end messages of jobs that report to it. The handler is mapped before the window is
// created, and both parameters of the message must be zero.
class MessageCounter : public CWnd {
public:
    MessageCounter() {
        MapMessage(WM_USER + 0x159, [this](WPARAM w, LPARAM l) {
            ++posts;
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
            return LRESULT(0);
        });
        CreateEx(0, nullptr, "counter", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    int posts = 0;
};

TEST_F(PictureWndTest, JobConvertsEveryRowWhateverBiSizeImageAndRowOrder) {
    struct Case {
        const char* name;
        LONG height;
        DWORD sizeImage;
    } cases[] = {{"bottom-up", 2, 24}, {"biSizeImage 0", 2, 0}, {"top-down", -2, 24}};
    for (const Case& c : cases) {
        MessageCounter window;
        const std::vector<BYTE> source = SmallDib(c.height, c.sizeImage);
        AddFunc add(1);
        CDibConvertJob job(&window, source.data(), source.size(), add);
        ASSERT_TRUE(WaitFor([&] { return job.IsDone() != 0; })) << c.name;
        // Only the nine colour bytes of each stored row go up by one. The header, the three
        // padding bytes and the row order must come back as they were, so one expectation serves
        // all three layouts.
        std::vector<BYTE> expected = source;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 9; ++i) ++expected[40 + 12 * row + i];
        EXPECT_EQ(std::vector<BYTE>(job.GetResult(), job.GetResult() + job.GetResultSize()), expected) << c.name;
        Pump();
        EXPECT_EQ(window.posts, 1) << c.name;
    }
}

TEST_F(PictureWndTest, JobOfNoRowsIsDoneAtOnceAndADamagedOneNever) {
    MessageCounter window;
    AddFunc add(1);
    const std::vector<BYTE> empty = SmallDib(0, 0);
    // Passing 40 bytes offers the header alone, which is complete for a height of zero. The job
    // still has to finish, copy the header and post its message.
    CDibConvertJob none(&window, empty.data(), 40, add);
    ASSERT_TRUE(WaitFor([&] { return none.IsDone() != 0; }));
    EXPECT_EQ(none.GetResultSize(), 40u);
    const std::vector<BYTE> full = SmallDib(2, 24);
    // One byte short of the 64 that the header calls for. Such a job must neither finish nor post,
    // so the count stays at the one message from the empty job; the sleep gives it time to do so
    // wrongly.
    CDibConvertJob damaged(&window, full.data(), full.size() - 1, add);
    std::this_thread::sleep_for(20ms);
    Pump();
    EXPECT_FALSE(damaged.IsDone());
    EXPECT_EQ(window.posts, 1);
}

// Stands in for the dialog and keeps the raw parameters of the last command, because the test is
// about how the picture's notification is packed.
class CommandRecorderWnd : public CWnd {
public:
    CommandRecorderWnd() { CreateEx(0, nullptr, "dialog", WS_POPUP, CRect(900, 100, 1200, 500), nullptr, 0); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        ++calls;
        lastWParam = wParam;
        lastLParam = lParam;
        return TRUE;
    }
    int calls = 0;
    WPARAM lastWParam = 0;
    LPARAM lastLParam = 0;
};

TEST_F(PictureWndTest, APrimariesPictureTellsItsDialogByAPostedCommandWithItsHandle) {
    CommandRecorderWnd dialog;
    EXPECT_EQ(CreatePrimariesPreviewPicture(m_dir.file("none.bmp").c_str(), &dialog, 10001), nullptr);

    std::unique_ptr<IPrimariesPicture> picture = CreatePrimariesPreviewPicture(Bmp("pic.bmp", 4, 3).c_str(), &dialog, 10001);
    ASSERT_NE(picture, nullptr);
    HWND window = picture->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    // SendMessage returns after the key has been handled, so a notification sent directly would
    // already be counted on the next line.
    SendMessage(window, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(dialog.calls, 0) << "posted, so the dialog may delete the window while it handles it";
    Pump();
    ASSERT_EQ(dialog.calls, 1);
    // The command id is in the low word and the code in the high word; 2 is the same code that
    // Escape gives in a plain picture window. The handle in lParam tells the dialog which of its
    // pictures is meant.
    EXPECT_EQ(dialog.lastWParam, WPARAM(MAKEWPARAM(10001, 2)));
    EXPECT_EQ(dialog.lastLParam, reinterpret_cast<LPARAM>(window));
    picture.reset();
}

}  // namespace
