// The palette windows offscreen with fixed metrics: a snapshot palette opens at its picture's size and
// reads the pixel under a point, sizes given to it come back to the picture's aspect, its window menu
// is the cut-down system menu, help goes to its owner, and tiling moves real windows.
#include "dialogs/dib_palette_wnd.h"
#include "dialogs/palette_layout.h"
#include "dialogs/tool_palette_wnd.h"
#include "dialogs/tool_wnd.h"

#include "platform/image/import_registry.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "tests/support/bmp_file.h"
#include "tests/support/geometry_print.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

std::array<std::uint8_t, 3> Quadrants(int x, int y) {
    return {std::uint8_t(x < 200 ? 10 : 200), std::uint8_t(y < 50 ? 20 : 120), 30};
}

// A tool palette with a content size, as a derived window sets it.
class SizedToolPalette : public CToolPaletteWnd {
public:
    SizedToolPalette(int w, int h) {
        m_nContentWidth = w;
        m_nContentHeight = h;
    }
};

void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class PaletteWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        auto metrics = std::make_unique<CFixedMetricsService>();
        metrics->workArea = CRect(0, 20, 1280, 984);
        AfxSetMetrics(std::move(metrics));
        AfxSetImportRegistry(&m_registry);
        auto menus = std::make_unique<CScriptedPopupMenuService>();
        m_menus = menus.get();
        AfxSetPopupMenuService(std::move(menus));
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(600, 100, 1100, 700), nullptr, 0));
        m_picture = m_dir.file("snapshot.bmp");
        WriteBmp24(m_picture, 400, 100, Quadrants);
    }
    void TearDown() override {
        Pump();
        owner.DestroyWindow();
        AfxSetPopupMenuService(nullptr);
        AfxSetImportRegistry(nullptr);
        AfxSetMetrics(nullptr);
    }
    static CSize ClientSize(const CWnd& w) {
        CRect r;
        w.GetClientRect(&r);
        return r.Size();
    }

    CImpLibMgr m_registry{nullptr};
    CScriptedPopupMenuService* m_menus = nullptr;
    TempDir m_dir;
    std::string m_picture;
    CWnd owner;
};

TEST_F(PaletteWndTest, ASnapshotOpensAtItsSizeAndReadsThePixelUnderAPoint) {
    CDibPaletteWnd palette(m_picture.c_str());
    EXPECT_EQ(palette.GetContentWidth(), 400);
    EXPECT_EQ(palette.GetContentHeight(), 100);
    ASSERT_TRUE(palette.Create("preview", &owner, kStyle, 0));
    palette.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(ClientSize(palette), CSize(400, 100));
    BYTE bgr[3] = {};
    ASSERT_TRUE(palette.GetPixelAt(399, 0, bgr));
    EXPECT_EQ((std::array<int, 3>{bgr[0], bgr[1], bgr[2]}), (std::array<int, 3>{30, 20, 200}));
    // The painted window shows the picture.
    const QImage shown = palette.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 90)), QColor(10, 120, 30));
    EXPECT_EQ(QColor(shown.pixel(390, 10)), QColor(200, 20, 30));
    // At half the size a point reads the pixel of the picture stretched to it.
    palette.GetSafeHwnd()->resize(200, 50);
    Pump();
    ASSERT_EQ(ClientSize(palette), CSize(200, 50));
    ASSERT_TRUE(palette.GetPixelAt(150, 30, bgr));
    EXPECT_EQ(bgr[1], 120);
    EXPECT_EQ(bgr[2], 200);
    for (CPoint outside : {CPoint(200, 10), CPoint(-1, 10), CPoint(10, 50)})
        EXPECT_FALSE(palette.GetPixelAt(outside.x, outside.y, bgr)) << outside.x << "," << outside.y;
}

TEST_F(PaletteWndTest, NoPictureNoWindow) {
    CDibPaletteWnd missing(m_dir.file("none.bmp").c_str());
    EXPECT_FALSE(missing.Create("preview", &owner, kStyle, 0));
    EXPECT_FALSE(missing.IsWindow());
    CToolPaletteWnd empty;
    EXPECT_FALSE(empty.Create("cut", &owner, kStyle, 0));
}

TEST_F(PaletteWndTest, EverySizeComesBackToTheAspect) {
    CDibPaletteWnd palette(m_picture.c_str());
    ASSERT_TRUE(palette.Create("preview", &owner, kStyle, 0));
    palette.ShowWindow(SW_SHOW);
    Pump();
    QWidget* w = palette.GetSafeHwnd();
    const QRect start = w->geometry();
    const CSize frame(w->frameGeometry().width() - start.width(), w->frameGeometry().height() - start.height());
    // A drag through the sizing message: a client of 600 x 150 in the frame.
    CRect drag(0, 0, 600 + frame.cx, 300 + frame.cy);
    palette.SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, LPARAM(&drag));
    EXPECT_EQ(drag, CRect(0, 0, 600 + frame.cx, 150 + frame.cy));
    // The window manager widens it by the right edge alone: an edge drag does nothing.
    w->resize(800, 100);
    Pump();
    EXPECT_EQ(w->geometry(), start);
    // By the bottom-right corner: the height too long for 4 : 1 is cut, the top-left stays.
    w->resize(800, 300);
    Pump();
    EXPECT_EQ(w->geometry(), QRect(start.topLeft(), QSize(800, 200)));
    // By the bottom-left corner: the top-right stays.
    const QRect wide = w->geometry();
    w->setGeometry(wide.left() + 400, wide.top(), 400, 200);
    Pump();
    EXPECT_EQ(w->geometry(), QRect(wide.left() + 400, wide.top(), 400, 100));
    // Too small: the smallest client of the minimum tracking width, 112 less the frame.
    w->resize(20, 20);
    Pump();
    const int minWidth = 112 - frame.cx;
    EXPECT_EQ(ClientSize(palette), CSize(minWidth, std::max(minWidth / 4, 27 - frame.cy)));
}

TEST_F(PaletteWndTest, TheWindowMenuMovesSizesAndClosesAndHelpGoesToTheOwner) {
    SizedToolPalette palette(300, 150);
    ASSERT_TRUE(palette.Create("cut", &owner, kStyle, 0));
    palette.ShowWindow(SW_SHOW);
    Pump();
    // A tool palette opens at the work area's top-left corner.
    CRect window;
    palette.GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(0, 20));
    EXPECT_FALSE(palette.GetSafeHwnd()->windowFlags() & Qt::WindowMinimizeButtonHint);

    m_menus->Dismiss();
    palette.SendMessage(WM_CONTEXTMENU, WPARAM(palette.GetSafeHwnd()), MAKELPARAM(20, 30));
    ASSERT_EQ(m_menus->Requests().size(), 1u);
    const auto& items = m_menus->Requests()[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, UINT(SC_MOVE));
    EXPECT_EQ(items[1].id, UINT(SC_SIZE));
    EXPECT_EQ(items[2].id, 0u) << "the separator before Close";
    EXPECT_EQ(items[3].id, UINT(SC_CLOSE));
    EXPECT_EQ(items[3].text, "&Close");
    EXPECT_EQ(m_menus->Requests()[0].point, CPoint(20, 30));
    EXPECT_TRUE(palette.IsWindow());

    CDibPaletteWnd dib(m_picture.c_str());
    ASSERT_TRUE(dib.Create("preview", &owner, kStyle, 0));
    LPARAM asked = 0;
    owner.MapMessage(WM_COMMANDHELP, [&](WPARAM, LPARAM l) { return asked = l, LRESULT(7); });
    EXPECT_EQ(dib.SendMessage(WM_COMMANDHELP, 0, 42), 7);
    EXPECT_EQ(asked, 42);

    m_menus->Choose(SC_CLOSE);
    palette.SendMessage(WM_CONTEXTMENU, WPARAM(palette.GetSafeHwnd()), MAKELPARAM(-1, -1));
    Pump();
    EXPECT_FALSE(palette.IsWindow()) << "Close destroys the window; the object stays the owner's";
}

TEST_F(PaletteWndTest, PlacingAWindowPutsItLeftOfTheDialogLevelWithItsBottom) {
    CDibPaletteWnd palette(m_picture.c_str());
    ASSERT_TRUE(palette.Create("preview", &owner, kStyle, 0));
    palette.ShowWindow(SW_SHOW);
    Pump();
    PlacePaletteWindow(CRect(600, 100, 1100, 700), &palette);
    Pump();
    // The window (client and frame) ends at the dialog's left edge and bottom.
    CRect window;
    palette.GetWindowRect(&window);
    EXPECT_EQ(window.BottomRight(), CPoint(600, 700));
    EXPECT_EQ(ClientSize(palette), CSize(400, 100));
}

TEST_F(PaletteWndTest, APaletteTiledBeforeItIsFramedEndsBesideTheDialogFrameAndAll) {
    // A dialog with a caption, framed by the window manager, owns palettes placed before and after
    // they are shown.
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(600, 100, 1100, 700), nullptr, 0));
    Pump();
    CRect reference;
    dialog.GetWindowRect(&reference);
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown first" : "placed first");
        CDibPaletteWnd palette(m_picture.c_str());
        ASSERT_TRUE(palette.Create("preview", &dialog, kStyle, 0));
        if (shownFirst) {
            palette.ShowWindow(SW_SHOW);
            Pump();
        }
        PlacePaletteWindow(reference, &palette);
        palette.ShowWindow(SW_SHOW);
        Pump();
        CRect window;
        palette.GetWindowRect(&window);
        EXPECT_EQ(window.BottomRight(), reference.TopLeft() + CSize(0, reference.Height())) << "no overlap";
        EXPECT_EQ(ClientSize(palette), CSize(400, 100));
    }
    dialog.DestroyWindow();
}

}  // namespace
