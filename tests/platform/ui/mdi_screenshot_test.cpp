// A picture of an MDI frame with two job windows, a tool bar and a status bar, for a reviewer to
// look at. Disabled in the normal run; the "screenshot" test runs it under Xvfb, writes the PNG
// into CALDERINE_SCREENSHOT_DIR and checks the picture: tool-bar glyphs, titles, the views' sheets.
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/win_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CShotDoc : public CDocument {
    DECLARE_DYNCREATE(CShotDoc)
};
IMPLEMENT_DYNCREATE(CShotDoc, CDocument)

// A sheet with two placed images: one hatched placeholder, one filled, with their frames.
class CShotView : public CScrollView {
    DECLARE_DYNCREATE(CShotView)
public:
    void OnInitialUpdate() override {
        SetScrollSizes(MM_TEXT, CSize(420, 300));
        m_bCenter = TRUE;
        CScrollView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override {
        CRect sheet(0, 0, 420, 300);
        dc->FillSolidRect(&sheet, RGB(255, 255, 255));
        dc->FrameRect(&sheet, CBrush::FromStock(BLACK_BRUSH));
        bool second = GetDocument() && GetDocument()->GetTitle() == "Job2";
        CRect image(30, 50, 210, 260);
        CBrush hatch(second ? HS_FDIAGONAL : HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
        CBrush* old = dc->SelectObject(&hatch);
        dc->SetBrushOrg(image.left, image.top);
        dc->Rectangle(&image);
        dc->SelectObject(old);
        CRect filled(240, 50, 390, 170);
        dc->FillSolidRect(&filled, second ? RGB(60, 140, 200) : RGB(220, 120, 40));
        CRect outline = filled;
        outline.InflateRect(6, 6);
        dc->FrameRect(&outline, CBrush::FromStock(GRAY_BRUSH));
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(30, 18, CString("Sheet 1 of ") + (GetDocument() ? GetDocument()->GetTitle() : CString()));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        for (int x = 0; x <= 420; x += 10) {
            dc->MoveTo(x, 0);
            dc->LineTo(x, x % 50 == 0 ? 10 : 5);
        }
        dc->SelectObject(oldPen);
    }
};
IMPLEMENT_DYNCREATE(CShotView, CScrollView)

class CShotChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CShotChild)
};
IMPLEMENT_DYNCREATE(CShotChild, CMDIChildWnd)

class CShotFrame : public CMDIFrameWnd {
public:
    int OnCreate(LPCREATESTRUCT lpcs) override {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!toolBar.CreateEx(this) || !toolBar.LoadToolBar(201)) return -1;
        toolBar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
        toolBar.SetButtonStyle(1, toolBar.GetButtonStyle(1) | TBSTYLE_DROPDOWN);
        static const UINT panes[] = {ID_SEPARATOR, 32791, 32792, 32793, 32812};
        if (!statusBar.Create(this)) return -1;
        statusBar.SetIndicators(panes, 5);
        statusBar.SetPaneInfo(1, 32791, SBPS_NORMAL, 120);
        statusBar.SetPaneInfo(2, 32792, SBPS_NORMAL, 80);
        statusBar.SetPaneInfo(3, 32793, SBPS_NORMAL, 80);
        statusBar.SetPaneInfo(4, 32812, SBPS_NORMAL, 35);
        statusBar.SetPaneText(1, "poster.tif [1]");
        statusBar.SetPaneText(2, "(12.0, 30.5)");
        statusBar.SetPaneText(3, "180 x 210");
        statusBar.SetPaneText(4, "RGB");
        return 0;
    }
    CToolBar toolBar;
    CStatusBar statusBar;
};

// Pixels of the rectangle with exactly that colour.
int CountColour(const QImage& image, const QRect& rect, QRgb colour) {
    int n = 0;
    QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Pixels of the rectangle far brighter or darker than the first pixel of their row: text on a
// bar that may shade from top to bottom.
int CountMarks(const QImage& image, const QRect& rect) {
    int n = 0;
    QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const int ground = qGray(image.pixel(r.left(), y));
        for (int x = r.left(); x <= r.right(); ++x) n += std::abs(qGray(image.pixel(x, y)) - ground) > 80;
    }
    return n;
}

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace

TEST(Screenshot, DISABLED_MdiFrame) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    ScopedConfigHome home;
    CString error;
    AfxGetResourceChain().Clear();
    for (const char* bundle : {"/ui_test.res", "/ui_frame.res"})
        ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + bundle, &error)) << error.c_str();
    CMessageRecorder recorder;
    CScopedMessageService messages(recorder);
    {
        CWinApp app("Frame Test");
        app.InitApplication();
        app.MapCommand(ID_FILE_NEW, CN_COMMAND, [&app] { app.OnFileNew(); });
        app.MapCommand(ID_FILE_OPEN, CN_COMMAND, [&app] { app.OnFileOpen(); });
        app.MapCommand(32774, CN_COMMAND, [] {});
        app.AddDocTemplate(new CMultiDocTemplate(200, RUNTIME_CLASS(CShotDoc), RUNTIME_CLASS(CShotChild),
                                                 RUNTIME_CLASS(CShotView)));
        auto* frame = new CShotFrame;
        ASSERT_TRUE(frame->LoadFrame(201));
        app.m_pMainWnd = frame;
        frame->GetSafeHwnd()->setGeometry(40, 40, 900, 620);
        frame->ShowWindow(SW_SHOW);
        app.OnFileNew();
        app.OnFileNew();
        frame->MDITile();
        Settle();
        frame->SetMessageText("Ready");
        AfxRunIdle();
        Settle();
        QDir().mkpath(folder);
        QString path = QDir(folder).filePath("mdi_frame.png");
        QWidget* main = frame->GetSafeHwnd();
        const QImage shot = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(shot.save(path));
        // The tool bar shows the glyphs of its enabled buttons (File New, Open, Scale).
        QWidget* bar = frame->toolBar.GetSafeHwnd();
        const QRect barRect(bar->mapTo(main, QPoint(0, 0)), bar->size());
        for (QRgb glyph : {qRgb(0, 0, 200), qRgb(0, 160, 0), qRgb(200, 0, 0)})
            EXPECT_GT(CountColour(shot, barRect, glyph), 20) << std::hex << glyph;
        // Each job window has its title in its title bar and its sheet drawn in its view.
        auto* area = main->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->subWindowList().size(), 2);
        for (QMdiSubWindow* sub : area->subWindowList()) {
            // The middle third of the title bar, between the icon and the buttons.
            const int barHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            const QRect title(sub->mapTo(main, QPoint(sub->width() / 3, 0)), QSize(sub->width() / 3, barHeight));
            EXPECT_GT(CountMarks(shot, title), 30) << sub->windowTitle().toStdString();
            QWidget* view = sub->widget();
            const QRect viewRect(view->mapTo(main, QPoint(0, 0)), view->size());
            const bool second = sub->windowTitle().contains("Job2");
            EXPECT_GT(CountColour(shot, viewRect, second ? qRgb(60, 140, 200) : qRgb(220, 120, 40)), 1000)
                << sub->windowTitle().toStdString();
        }
        frame->DestroyWindow();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AfxGetResourceChain().Clear();
}
