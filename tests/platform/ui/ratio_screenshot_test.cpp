// A window on a screen of device pixel ratio 2: its image has twice the pixels each way, lines
// come out sharp at that resolution and text uses the finer grid. Disabled in the normal run; the
// test "platform_ui_ratio2" runs it with QT_SCALE_FACTOR=2 and writes the picture into
// CALDERINE_SCREENSHOT_DIR when that is set.
#include "platform/ui/dc.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_host.h"
#include "tests/platform/ui/frame_fixture.h"

#include <QDir>

#include <cstdlib>

namespace {

class CSharpView : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        dc.MoveTo(10, 10);
        dc.LineTo(50, 10);
        dc.MoveTo(10, 20);
        dc.LineTo(50, 40);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 50, "Poster");
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// Aligned 2 x 2 blocks of the rectangle (in image pixels) whose four pixels are not all alike:
// detail finer than a window pixel, which an enlarged picture of ratio 1 cannot have.
int FineBlocks(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top() & ~1; y + 1 <= r.bottom(); y += 2)
        for (int x = r.left() & ~1; x + 1 <= r.right(); x += 2) {
            uint32_t a = At(image, x, y);
            n += At(image, x + 1, y) != a || At(image, x, y + 1) != a || At(image, x + 1, y + 1) != a;
        }
    return n;
}

}  // namespace

class Ratio2 : public FrameTest {};

TEST_F(Ratio2, DISABLED_WindowsDrawSharpAtTheScreensPixelRatio) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 100), nullptr, 0));
    CSharpView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &frame, 1));
    QWidget* widget = view.GetSafeHwnd();
    ASSERT_EQ(widget->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    view.UpdateWindow();
    const QImage& backing = static_cast<CWndHost*>(widget)->Backing();
    EXPECT_EQ(backing.size(), QSize(200, 160));
    EXPECT_EQ(backing.devicePixelRatio(), 2.0);

    QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(200, 160));
    if (const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR")) {
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(QDir(folder).filePath("ratio2.png")));
    }
    // The horizontal line: exactly two rows of black, white on either side, nothing in between.
    for (int x = 20; x < 100; ++x) {
        ASSERT_EQ(At(shot, x, 20), 0u) << x;
        ASSERT_EQ(At(shot, x, 21), 0u) << x;
        ASSERT_EQ(At(shot, x, 19), 0xFFFFFFu) << x;
        ASSERT_EQ(At(shot, x, 22), 0xFFFFFFu) << x;
    }
    EXPECT_EQ(At(shot, 100, 20), 0xFFFFFFu);   // the last point is left out
    // The slanted line: only black and white, and steps of half a window pixel.
    const QRect slant(20, 40, 80, 42);
    int black = 0;
    for (int y = slant.top(); y <= slant.bottom(); ++y)
        for (int x = slant.left(); x <= slant.right(); ++x) {
            uint32_t v = At(shot, x, y);
            ASSERT_TRUE(v == 0u || v == 0xFFFFFFu) << x << "," << y;
            black += v == 0u;
        }
    EXPECT_GE(black, 160);
    EXPECT_GT(FineBlocks(shot, slant), 20);
    // The text: drawn on the finer grid, and dark where it stands.
    CClientDC dc(&view);
    const CSize extent = dc.GetTextExtent("Poster");
    const QRect text(20, 100, extent.cx * 2, extent.cy * 2);
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) dark += qGray(shot.pixel(x, y)) < 96;
    EXPECT_GT(dark, 50);
    EXPECT_GT(FineBlocks(shot, text), 20);

    // A bitmap of 4 x 4 pixels covers 4 x 4 window pixels; device coordinates stay window pixels.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    CBitmap bitmap;
    bitmap.CreateFromImage(red);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&bitmap);
    ASSERT_TRUE(dc.BitBlt(60, 50, 4, 4, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(63, 53), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(64, 53), RGB(255, 255, 255));
    EXPECT_EQ(At(backing, 127, 107), 0xFF0000u);
    EXPECT_EQ(At(backing, 128, 107), 0xFFFFFFu);
    // XOR twice leaves the image as it was.
    const QImage before = backing.copy();
    dc.PatBlt(5, 5, 21, 11, DSTINVERT);
    EXPECT_NE(backing, before);
    dc.PatBlt(5, 5, 21, 11, DSTINVERT);
    EXPECT_EQ(backing, before);
    frame.DestroyWindow();
}
