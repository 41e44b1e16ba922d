// The drawing layer on small images: raster operations against independent formulas, XOR drawn
// twice, pattern and hatch brushes from their origin, the Windows line and rectangle rules, clip
// box, viewport origin, SaveDC and RestoreDC, text extents, and a window's retained image when it
// is drawn on outside a paint and when it scrolls.
#include "platform/ui/dc.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_host.h"
#include "tests/platform/ui/frame_fixture.h"

#include <QPainter>

#include <functional>

namespace {

// The third byte of each code is the result table of the operation: bit 4P + 2S + D holds the
// output for those three input bits. For DPa it is 0xA0, so bits 7 and 5 are set and the result is
// 1 just where P and D are both 1.
constexpr DWORD DPa = 0x00A000C9, DPna = 0x000A0329, DPno = 0x00AF0229, PDxn = 0x00A50065;

// A deterministic image of many colours.
QImage Noise(int w, int h, uint32_t seed) {
    // Noise fills a 32-bit image from a linear congruential sequence, so the same size and seed
    // give the same pixels on every run and a test can rebuild its expected values from them.
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The unsigned arithmetic wraps at 32 bits, which the sequence relies on.
            v = v * 1664525u + 1013904223u;
            // The shift drops the low 8 bits, which repeat after short periods in such a sequence,
            // and the top byte is forced to opaque.
            image.setPixel(x, y, 0xFF000000u | (v >> 8));
        }
    return image;
}

// The top byte is masked off, so comparisons look at 0xRRGGBB alone and do not depend on what a
// drawing call leaves in the unused byte.
uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A memory DC over a copy of an image; the bitmap is read back with Image().
struct Canvas {
    explicit Canvas(const QImage& image) {
        bitmap.CreateFromImage(image);
        dc.CreateCompatibleDC(nullptr);
        // The bitmap must hold its image before it is selected, because the DC draws into the
        // selected bitmap and takes its size from it.
        dc.SelectObject(&bitmap);
    }
    const QImage& Image() const { return *bitmap.GetImage(); }
    // The bitmap is declared before the DC, so it is destroyed after it and the DC never outlives
    // the bitmap selected into it.
    CBitmap bitmap;
    CDC dc;
};

// The 8 x 8 one-bit pattern of the test bundle: row y is 0xF0 turned right by y.
int PatternBit(int x, int y) {
    // This is an 8-bit rotation. For y = 5, 0xF0 >> 5 gives 0x07 and 0xF0 << 3 gives 0x80 after
    // the mask, together 0x87. For y = 0 the left shift is 8 and the mask removes it completely.
    unsigned row = ((0xF0u >> (y & 7)) | (0xF0u << (8 - (y & 7)))) & 0xFF;
    // Bit 7 is the leftmost pixel. Masking with 7 also wraps negative coordinates, -3 becoming 5,
    // so callers can subtract a brush origin without a range check.
    return int((row >> (7 - (x & 7))) & 1);
}

}  // namespace

class Drawing : public FrameTest {};

// Each operation is computed twice, once by the DC and once by a lambda on whole pixel values, and
// compared pixel by pixel, including the border the operation must leave alone.
TEST_F(Drawing, RasterOperationsGiveTheWindowsResults) {
    const QImage dest = Noise(12, 9, 7), source = Noise(12, 9, 99);
    const uint32_t P = 0x3C5AA5;
    struct Case {
        const char* name;
        DWORD rop;
        bool withSource;
        // The formulas may set bits above the low 24, as ~d does; the comparison masks them off.
        std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> expected;
    };
    const std::vector<Case> cases = {
        {"PATCOPY", PATCOPY, false, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"DPa (AND)", DPa, false, [](uint32_t p, uint32_t, uint32_t d) { return p & d; }},
        {"DPna", DPna, false, [](uint32_t p, uint32_t, uint32_t d) { return ~p & d; }},
        {"DPno (OR-NOT)", DPno, false, [](uint32_t p, uint32_t, uint32_t d) { return ~p | d; }},
        {"PATINVERT", PATINVERT, false, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"PDxn", PDxn, false, [](uint32_t p, uint32_t, uint32_t d) { return ~(p ^ d); }},
        {"DSTINVERT", DSTINVERT, false, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, false, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, false, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
        {"SRCCOPY", SRCCOPY, true, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"SRCAND", SRCAND, true, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, true, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, true, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, true, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, true, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"MERGEPAINT", MERGEPAINT, true, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"MERGECOPY", MERGECOPY, true, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
    };
    // Every case starts from fresh copies of both images, so one operation's result is never the
    // next one's input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas target(dest), src(source);
        // A COLORREF keeps red in its low byte, so 0x3C5AA5 has to become 0xA55A3C for the brush
        // to paint the P used in the formulas.
        CBrush brush(RgbToColorRef(P));
        target.dc.SelectObject(&brush);
        // The source offset equals the destination offset, so the source pixel for (x, y) is again
        // (x, y). MERGECOPY needs the brush as well as the source, which is why the brush is
        // selected for both kinds of call.
        if (c.withSource) target.dc.BitBlt(1, 2, 10, 6, &src.dc, 1, 2, c.rop);
        else target.dc.PatBlt(1, 2, 10, 6, c.rop);
        for (int y = 0; y < dest.height(); ++y) {
            for (int x = 0; x < dest.width(); ++x) {
                // A width of 10 from x = 1 ends at x = 10, and a height of 6 from y = 2 ends at y
                // = 7.
                bool inside = x >= 1 && x < 11 && y >= 2 && y < 8;
                uint32_t want = inside ? (c.expected(P, Rgb(source, x, y), Rgb(dest, x, y)) & 0xFFFFFF) : Rgb(dest, x, y);
                ASSERT_EQ(Rgb(target.Image(), x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

// Each drawing is its own inverse: (d ^ p) ^ p is d, and ~(p ^ ~(p ^ d)) is d too. The second pass
// must therefore hit exactly the same pixels with the same colours as the first.
TEST_F(Drawing, XorDrawnTwiceRestoresEveryPixel) {
    const QImage original = Noise(24, 16, 3);
    CBitmap pattern;
    ASSERT_TRUE(pattern.LoadBitmap(2201));
    struct Case {
        const char* name;
        // The function runs twice on one DC, so it sets up all the state it needs itself and must
        // not depend on what the previous pass left behind.
        std::function<void(CDC&)> draw;
    };
    const std::vector<Case> cases = {
        {"pattern PATINVERT", [&](CDC& dc) {
             CBrush brush(&pattern);
             dc.SetBrushOrg(3, 2);
             dc.SelectObject(&brush);
             dc.PatBlt(2, 1, 19, 12, PATINVERT);
         }},
        {"handles PDxn", [](CDC& dc) {
             CBrush brush(GetSysColor(COLOR_HIGHLIGHT));
             dc.SelectObject(&brush);
             // The squares are 7 wide but step by 5 and 3, so neighbours overlap: the first two
             // share x 5 to 6 and y 3 to 6. Overlapped pixels are toggled twice within one pass,
             // and the second pass still undoes it.
             for (int i = 0; i < 4; ++i) dc.PatBlt(i * 5, i * 3, 7, 7, PDxn);
         }},
        {"XOR pen", [](CDC& dc) {
             CPen pen(PS_SOLID, 1, RGB(200, 30, 90));
             dc.SelectObject(&pen);
             dc.SetROP2(R2_XORPEN);
             // LineTo moves the current position, so the second pass needs this MoveTo to start
             // from the same point again.
             dc.MoveTo(0, 0);
             dc.LineTo(23, 15);
             dc.MoveTo(3, 14);
             dc.LineTo(20, 2);
         }},
        {"NOT rectangle", [](CDC& dc) {
             dc.SetROP2(R2_NOT);
             // With no brush the interior stays untouched, and R2_NOT acts on the outline alone.
             dc.SelectStockObject(NULL_BRUSH);
             dc.Rectangle(4, 4, 18, 12);
         }},
        {"focus rectangle", [](CDC& dc) {
             CRect r(1, 1, 20, 14);
             dc.DrawFocusRect(&r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(original);
        c.draw(canvas.dc);
        // Without this check a drawing call that did nothing would pass the comparison below.
        EXPECT_NE(canvas.Image(), original) << "the first drawing changed nothing";
        c.draw(canvas.dc);
        EXPECT_EQ(canvas.Image(), original);
    }
}

// The expected colour of each pixel is worked out from its distance to the brush origin, over 16
// pixels, so the 8-pixel tile has to repeat correctly in both directions.
TEST_F(Drawing, PatternAndHatchBrushesStartAtTheBrushOrigin) {
    CBitmap pattern;
    ASSERT_TRUE(pattern.LoadBitmap(2201));
    BITMAP info;
    pattern.GetBitmap(&info);
    // The text and background colours apply to a pattern only when it is one bit deep, so the
    // expectations below depend on this.
    EXPECT_EQ(info.bmBitsPixel, 1);
    const COLORREF text = RGB(200, 0, 0), back = RGB(0, 0, 200);
    // The origins include a negative one and one beyond the tile size. For (-2, 9), pixel (0, 0)
    // reads column 2 of row -9 & 7 = 7; that row is 0xE1, its bit is 1, and the pixel takes the
    // background colour.
    for (CPoint origin : {CPoint(0, 0), CPoint(3, 5), CPoint(-2, 9)}) {
        // The origin is folded into one number for the failure message: (3, 5) shows as 305 and
        // (-2, 9) as -191.
        SCOPED_TRACE(origin.x * 100 + origin.y);
        QImage white(16, 16, QImage::Format_RGB32);
        white.fill(Qt::white);
        Canvas canvas(white);
        CBrush brush(&pattern);
        canvas.dc.SetTextColor(text);
        canvas.dc.SetBkColor(back);
        canvas.dc.SetBrushOrg(origin);
        CRect all(0, 0, 16, 16);
        canvas.dc.FillRect(&all, &brush);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // A monochrome pattern's 1 bits take the background colour, its 0 bits the text colour.
                COLORREF want = PatternBit(x - origin.x, y - origin.y) ? back : text;
                ASSERT_EQ(Rgb(canvas.Image(), x, y), ColorRefToRgb(want) & 0xFFFFFF) << x << "," << y;
            }
    }

    // Hatches: the line colour from the brush, the rest the background or, transparent, left alone.
    const QImage noise = Noise(16, 16, 5);
    // Both modes start from the same noise, so in transparent mode a pixel between the lines can
    // be checked against its own earlier value.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas canvas(noise);
        CBrush hatch(HS_BDIAGONAL, RGB(0, 255, 0));
        canvas.dc.SetBkColor(RGB(255, 255, 0));
        canvas.dc.SetBkMode(mode);
        canvas.dc.SetBrushOrg(2, 1);
        canvas.dc.SelectObject(&hatch);
        canvas.dc.PatBlt(0, 0, 16, 16, PATCOPY);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The back diagonal: bit 7 - row of row `row`, so pixels where column + row is 7.
                bool line = (((x - 2) & 7) + ((y - 1) & 7)) == 7;
                uint32_t want = line ? 0x00FF00 : mode == OPAQUE ? 0xFFFF00 : Rgb(noise, x, y);
                ASSERT_EQ(Rgb(canvas.Image(), x, y), want) << x << "," << y << " mode " << mode;
            }
    }
}

TEST_F(Drawing, LinesAndRectanglesFollowTheWindowsRules) {
    QImage white(12, 12, QImage::Format_RGB32);
    white.fill(Qt::white);
    // One row becomes a string: # for black, . for white and o for any other colour, so a failure
    // shows the shape directly.
    auto row = [](const QImage& image, int y) {
        std::string s;
        for (int x = 0; x < image.width(); ++x) s += Rgb(image, x, y) == 0 ? '#' : Rgb(image, x, y) == 0xFFFFFF ? '.' : 'o';
        return s;
    };
    {
        Canvas c(white);
        c.dc.MoveTo(1, 1);
        c.dc.LineTo(5, 1);   // the end point is not drawn
        EXPECT_EQ(row(c.Image(), 1), ".####.......");
        c.dc.LineTo(5, 4);   // the next line starts there
        // The second line draws (5, 1), (5, 2) and (5, 3). It therefore supplies the pixel at x =
        // 5 that the first line left out, and leaves out its own end at (5, 4).
        EXPECT_EQ(row(c.Image(), 1), ".#####......");
        EXPECT_EQ(row(c.Image(), 3), ".....#......");
        EXPECT_EQ(row(c.Image(), 4), "............");
        // The current position is the end point, although that pixel was not painted.
        EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(5, 4));
    }
    {
        Canvas c(white);
        CBrush grey(RGB(128, 128, 128));
        c.dc.SelectObject(&grey);
        // The box covers x 2 to 6 and y 2 to 5, which leaves x 3 to 5 of rows 3 and 4 for the
        // brush.
        c.dc.Rectangle(2, 2, 7, 6);   // the outline lies inside; right and bottom are outside
        EXPECT_EQ(row(c.Image(), 2), "..#####.....");
        EXPECT_EQ(row(c.Image(), 3), "..#ooo#.....");
        EXPECT_EQ(row(c.Image(), 5), "..#####.....");
        EXPECT_EQ(row(c.Image(), 6), "............");
        c.dc.SelectStockObject(NULL_PEN);
        c.dc.SelectStockObject(BLACK_BRUSH);
        // The fill covers x and y 8 to 9. Rows 9 and 10 are read before the frame is drawn,
        // because the frame crosses both rows on the left.
        c.dc.Rectangle(8, 8, 11, 11);   // without a pen one pixel smaller each way
        EXPECT_EQ(row(c.Image(), 9), "........##..");
        EXPECT_EQ(row(c.Image(), 10), "............");
        CRect frame(0, 7, 5, 11);
        // FrameRect takes its colour from the brush argument, so it draws a one-pixel border even
        // though the null pen is still selected.
        c.dc.FrameRect(&frame, CBrush::FromStock(BLACK_BRUSH));
        // The frame's sides stand at x 0 and 4, the right edge 5 being outside, and the earlier
        // fill at x 8 and 9 is still there.
        EXPECT_EQ(row(c.Image(), 8), "#...#...##..");
        EXPECT_EQ(row(c.Image(), 10), "#####.......");
    }
}

TEST_F(Drawing, ClipBoxViewportOriginAndSavedStates) {
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    Canvas c(white);
    CRect box;
    // With no clip set, the clip box is the whole selected bitmap.
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 40, 40));

    // The returned level names the state before the origin, colour and clip change, so a single
    // RestoreDC can undo all three.
    int saved = c.dc.SaveDC();
    c.dc.SetViewportOrg(10, 20);
    c.dc.SetTextColor(RGB(1, 2, 3));
    // The rectangle is in logical coordinates. With the origin at (10, 20) it leaves device x 10
    // to 14 and y 20 to 24 open.
    EXPECT_EQ(c.dc.IntersectClipRect(0, 0, 5, 5), SIMPLEREGION);
    c.dc.GetClipBox(&box);
    // GetClipBox answers in logical coordinates too, so the viewport origin does not show in the
    // result.
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
    // Unclipped, this would reach device x 5 to 17 and y 15 to 27, past the clip on every side.
    CRect fill(-5, -5, 8, 8);
    c.dc.FillSolidRect(&fill, RGB(0, 0, 0));
    // Only the clipped part, moved by the viewport origin, was painted.
    EXPECT_EQ(Rgb(c.Image(), 10, 20), 0u);
    // This is the last pixel inside the clip. The next two checks look one pixel past its right
    // edge and one before its left edge.
    EXPECT_EQ(Rgb(c.Image(), 14, 24), 0u);
    EXPECT_EQ(Rgb(c.Image(), 15, 24), 0xFFFFFFu);
    EXPECT_EQ(Rgb(c.Image(), 9, 20), 0xFFFFFFu);
    CPoint p(1, 1);
    c.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(11, 21));

    EXPECT_TRUE(c.dc.RestoreDC(saved));
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 0, 0));
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 40));
    // The restore above used up the only saved state, so asking for the most recent one must fail.
    EXPECT_FALSE(c.dc.RestoreDC(-1));
}

// Everything outside the measured cell must stay white, while inside it there must be at least one
// dark glyph pixel and the background colour.
TEST_F(Drawing, TextStaysInsideItsMeasuredExtent) {
    QImage white(160, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    Canvas c(white);
    CFont font;
    // A negative height asks for a character height of 12 pixels, rather than a cell height.
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "DejaVu Sans"));
    c.dc.SelectObject(&font);
    c.dc.SetBkColor(RGB(255, 255, 0));
    const CString text = "Poster 42";
    CSize extent = c.dc.GetTextExtent(text);
    EXPECT_GT(extent.cx, 30);
    EXPECT_GT(extent.cy, 10);
    c.dc.TextOut(7, 5, text);
    bool dark = false;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x) {
            bool inside = x >= 7 && x < 7 + extent.cx && y >= 5 && y < 5 + extent.cy;
            uint32_t v = Rgb(c.Image(), x, y);
            // The yellow background has a grey value of 215, so only glyph pixels can fall below
            // 96. One is enough, since antialiased edges have values in between.
            if (!inside) ASSERT_EQ(v, 0xFFFFFFu) << x << "," << y;
            else if (qGray(QRgb(v)) < 96) dark = true;
        }
    EXPECT_TRUE(dark);
    // The cell is filled with the background colour (opaque mode).
    EXPECT_EQ(Rgb(c.Image(), 7, 5), 0xFFFF00u);
    TEXTMETRIC tm;
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, extent.cy);
    CRect calc(0, 0, 0, 0);
    // DT_CALCRECT draws nothing: it grows the empty rectangle to the size of the text and returns
    // the height, which must agree with GetTextExtent.
    EXPECT_EQ(c.dc.DrawText(text, &calc, DT_SINGLELINE | DT_CALCRECT), extent.cy);
    EXPECT_EQ(calc.Width(), extent.cx);
}

namespace {

// Paints each row in a colour given by its row in the document, and records what it was asked
// to paint.
class CStripes : public CWnd {
public:
    void OnPaint() override {
        // The paint DC is created first because it fills in rcPaint and limits drawing to the
        // invalid area. The loop can then paint all rows while only those inside that area change.
        CPaintDC dc(this);
        painted.push_back(dc.m_ps.rcPaint);
        CRect client;
        GetClientRect(&client);
        for (int y = 0; y < client.Height(); ++y) dc.FillSolidRect(0, y, client.Width(), 1, RowColour(y + offset));
    }
    // Returning TRUE reports the background as erased, so the stripes are all that is painted.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    // The products are cut to 8 bits each: row 10 gives 70, 130 and 290 & 255 = 34. Neighbouring
    // rows differ, so a shift by a single row is noticed.
    static COLORREF RowColour(int docRow) { return RGB(docRow * 7 & 0xFF, docRow * 13 & 0xFF, docRow * 29 & 0xFF); }
    // This is the document row shown at the top of the window. It must change together with each
    // scroll, or the new strip gets the wrong colours.
    int offset = 0;
    std::vector<CRect> painted;
};

// The cast is unchecked and holds only for a window whose widget is a CWndHost. The result is a
// reference to the live image, so a caller that wants to compare later has to copy it.
const QImage& ImageOf(CWnd& wnd) { return static_cast<CWndHost*>(wnd.GetSafeHwnd())->Backing(); }

}  // namespace

TEST_F(Drawing, AWindowKeepsWhatWasDrawnAndScrollingRepaintsOnlyTheUncoveredStrip) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 100), nullptr, 0));
    CStripes view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40), &frame, 1));
    // UpdateWindow paints at once, so the image can be examined without running an event loop.
    view.UpdateWindow();
    ASSERT_FALSE(view.painted.empty());
    // One pixel in column 30 stands for its whole row. A failed ASSERT_EQ leaves only this lambda,
    // and the test goes on after the call.
    auto expectRows = [&](int offset) {
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(Rgb(ImageOf(view), 30, y), ColorRefToRgb(CStripes::RowColour(y + offset)) & 0xFFFFFF) << "row " << y;
    };
    expectRows(0);

    // Drawing outside a paint stays; twice with XOR it is gone again.
    const QImage before = ImageOf(view);
    {
        // The DC lives in its own block so that it is released before the image is compared.
        CClientDC dc(&view);
        dc.PatBlt(5, 5, 20, 10, DSTINVERT);
    }
    EXPECT_NE(ImageOf(view), before);
    {
        CClientDC dc(&view);
        dc.PatBlt(5, 5, 20, 10, DSTINVERT);
    }
    EXPECT_EQ(ImageOf(view), before);

    view.painted.clear();
    // The offset is set before scrolling because the uncovered strip is painted inside
    // ScrollWindow, with no separate update call, and OnPaint reads the offset then.
    view.offset = 10;
    view.ScrollWindow(0, -10);
    ASSERT_EQ(view.painted.size(), 1u);
    // Moving the 40 rows up by 10 uncovers rows 30 to 39 and nothing else.
    EXPECT_EQ(view.painted[0], CRect(0, 30, 60, 40));
    // Rows 0 to 29 must be right by having been moved, as the paint was asked for the strip alone.
    expectRows(10);

    // Invalidated parts are painted at the next update.
    view.painted.clear();
    CRect part(0, 0, 60, 8);
    view.InvalidateRect(&part);
    // Invalidating only marks the area; the paint comes with UpdateWindow.
    EXPECT_TRUE(view.painted.empty());
    view.UpdateWindow();
    ASSERT_EQ(view.painted.size(), 1u);
    EXPECT_EQ(view.painted[0], part);
    frame.DestroyWindow();
}

// Points worked out by hand at 96 pixels per inch (the fixed metrics of the tests).
TEST_F(Drawing, MappingModesMapPointsBothWays) {
    struct Case {
        const char* name;
        int mode;
        // A zero window width means that the case sets no extents.
        CSize windowExt, viewportExt;   // set for the isotropic and anisotropic modes
        CPoint windowOrg, viewportOrg;
        CPoint logical, device;
    } cases[] = {
        {"text", MM_TEXT, {}, {}, {5, 5}, {10, 0}, {0, 0}, {5, -5}},
        {"0.1 mm", MM_LOMETRIC, {}, {}, {}, {}, {254, -254}, {96, 96}},
        {"0.1 mm rounded", MM_LOMETRIC, {}, {}, {}, {10, 20}, {100, -50}, {48, 39}},
        {"0.01 mm", MM_HIMETRIC, {}, {}, {}, {}, {1000, -1000}, {38, 38}},
        {"0.01 inch", MM_LOENGLISH, {}, {}, {}, {}, {50, -25}, {48, 24}},
        {"0.001 inch", MM_HIENGLISH, {}, {}, {}, {}, {1000, -500}, {96, 48}},
        {"twips", MM_TWIPS, {}, {}, {}, {}, {1440, -720}, {96, 48}},
        {"anisotropic origin", MM_ANISOTROPIC, {1000, 500}, {200, -100}, {500, 250}, {100, 50}, {500, 250}, {100, 50}},
        {"anisotropic", MM_ANISOTROPIC, {1000, 500}, {200, -100}, {500, 250}, {100, 50}, {1000, 0}, {200, 100}},
        {"anisotropic corner", MM_ANISOTROPIC, {1000, 500}, {200, -100}, {500, 250}, {100, 50}, {0, 500}, {0, 0}},
        // The viewport (400, -200) is shrunk to (200, -200): both scales 2.
        {"isotropic", MM_ISOTROPIC, {100, 100}, {400, -200}, {}, {200, 200}, {50, 50}, {300, 100}},
    };
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // SetMapMode returns the previous mode, and a new DC starts in MM_TEXT.
        EXPECT_EQ(dc.SetMapMode(c.mode), MM_TEXT) << c.name;
        if (c.windowExt.cx) {
            // The extents follow the mode because fixed modes refuse them, and the window extent
            // comes first because the isotropic mode fits the viewport to it. For the anisotropic
            // case x = 1000 gives (1000 - 500) * 200 / 1000 + 100 = 200.
            dc.SetWindowExt(c.windowExt);
            dc.SetViewportExt(c.viewportExt);
        }
        dc.SetWindowOrg(c.windowOrg);
        dc.SetViewportOrg(c.viewportOrg);
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.device) << c.name;
        // Back to within half a device pixel.
        dc.DPtoLP(&p);
        const CSize w = dc.GetWindowExt(), v = dc.GetViewportExt();
        // One device pixel spans w / v logical units, so half of that plus one for rounding is
        // allowed. With extents 1000 and 200 the ratio is 5 and the tolerance 3.
        EXPECT_LE(std::abs(p.x - c.logical.x), std::max(1, std::abs(w.cx / v.cx) / 2 + 1)) << c.name;
        EXPECT_LE(std::abs(p.y - c.logical.y), std::max(1, std::abs(w.cy / v.cy) / 2 + 1)) << c.name;
    }
    CDC iso;
    iso.CreateCompatibleDC(nullptr);
    iso.SetMapMode(MM_ISOTROPIC);
    iso.SetWindowExt(100, 100);
    // The scales would be 4 across and 2 down. The smaller one is used for both axes, so 400
    // becomes 200 and the negative sign of the height is kept.
    iso.SetViewportExt(400, -200);
    EXPECT_EQ(iso.GetViewportExt(), CSize(200, -200));
    // The fixed modes take no extents.
    CDC metric;
    metric.CreateCompatibleDC(nullptr);
    metric.SetMapMode(MM_LOMETRIC);
    // The call returns the extents in force and changes nothing: 254 tenths of a millimetre are
    // one inch.
    EXPECT_EQ(metric.SetWindowExt(10, 10), CSize(254, 254));
    EXPECT_EQ(metric.GetWindowExt(), CSize(254, 254));
    CPoint back(96, 96);
    metric.DPtoLP(&back);
    // 96 pixels are one inch, or 254 units, and y changes its sign because the metric modes count
    // upwards.
    EXPECT_EQ(back, CPoint(254, -254));
}

TEST_F(Drawing, ShapesAndTextFollowTheMappingMode) {
    Canvas c(QImage(120, 120, QImage::Format_RGB32));
    // A QImage made from a size has undefined contents, so it is painted white first, while one
    // unit is still one pixel.
    c.dc.FillSolidRect(0, 0, 120, 120, RGB(255, 255, 255));
    // This extent is measured in pixels, before the mode changes, as the reference for the logical
    // one below.
    const CSize textExtent = c.dc.GetTextExtent("Poster");
    c.dc.SetMapMode(MM_LOENGLISH);
    // One inch wide, half an inch down: device 96 x 48.
    CRect inch(0, 0, 100, -50);
    // The bottom is below the top numerically since y counts upwards here; the fill must still
    // cover device x 0 to 95 and y 0 to 47.
    c.dc.FillSolidRect(&inch, RGB(0, 0, 0));
    EXPECT_EQ(Rgb(c.Image(), 95, 47), 0u);
    EXPECT_EQ(Rgb(c.Image(), 96, 47), 0xFFFFFFu);
    EXPECT_EQ(Rgb(c.Image(), 95, 48), 0xFFFFFFu);
    CSize logical = c.dc.GetTextExtent("Poster");
    // A text 48 pixels wide measures 50 units of 0.01 inch. One unit either way is left for
    // rounding, and both sizes stay positive although the y axis is turned.
    EXPECT_NEAR(logical.cx, textExtent.cx * 100.0 / 96, 1) << textExtent.cx;
    EXPECT_NEAR(logical.cy, textExtent.cy * 100.0 / 96, 1) << textExtent.cy;
}

TEST_F(Drawing, AnUnknownMappingModeIsRefusedAndReported) {
    // The message handler is a plain function pointer, so its lambda cannot capture anything and
    // has to reach a static list. Clearing the list keeps a repeated run from seeing old messages.
    static std::vector<std::string> messages;
    messages.clear();
    QtMessageHandler old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg) messages.push_back(text.toStdString());
    });
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // A mode other than the default is set first, so the final check can tell a kept mode from one
    // reset to MM_TEXT.
    dc.SetMapMode(MM_TWIPS);
    EXPECT_EQ(dc.SetMapMode(9), 0);
    EXPECT_EQ(dc.SetMapMode(0), 0);
    // The old handler goes back before the checks, because a failing ASSERT returns early and
    // would otherwise leave this one installed.
    qInstallMessageHandler(old);
    EXPECT_EQ(dc.GetMapMode(), MM_TWIPS);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "CDC::SetMapMode: mapping mode 9 is not known; the mode stays 6");
}
