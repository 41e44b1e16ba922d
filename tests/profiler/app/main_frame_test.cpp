// The main frame and its start window: the choice of kind by keys, the growth to the start controls,
// the kind of a recent file, the buttons and commands that reach each kind's wizard, and the kind
// buttons' pictures and cursor, and the pictures, cursor and splash the bundle holds for them.
#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/win_messages.h"
#include "profiler/app/child_frame.h"
#include "profiler/app/cmyk_input_pr_sh.h"
#include "profiler/app/main_frame.h"
#include "profiler/app/measure_color_dlg.h"
#include "profiler/app/monitor_pr_sh.h"
#include "profiler/app/printer_pr_sh.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/scanner_pr_sh.h"
#include "profiler/app/start_wnd.h"
#include "resources/huel7/main_frame_ids.h"
#include "tests/profiler/app/profiler_app_fixture.h"

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>
#include <typeinfo>

namespace {

// Whether File New would be offered now.
bool NewFileEnabled(CMainFrame& frame) {
    CTestCmdUI ui;
    ui.m_nID = ID_FILE_NEW;
    ui.DoUpdate(&frame, FALSE);
    return ui.m_bEnabled;
}

}  // namespace

class MainFrameTest : public ProfilerAppTest {
protected:
    void SetUp() override {
        ProfilerAppTest::SetUp();
        ASSERT_TRUE(Start());
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        start = frame->GetStartWnd();
        ASSERT_NE(start, nullptr);
    }

    // The next modal sheet records its type and what the frame showed while it ran, then cancels.
    void QueueCancel() {
        AfxQueueModalScript([this](CWnd& modal) {
            seen.push_back(&typeid(modal));
            newFileWhileRunning = NewFileEnabled(*frame);
            controlsWhileRunning = ControlsVisible();
            if (auto* printer = dynamic_cast<CPrinterPrSh*>(&modal)) printerName = printer->m_page1.m_name.str();
            childFrames = frame->GetMdiArea()->subWindowList().size();
            auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
            if (!child && childFrames == 1)
                child = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(frame->GetMdiArea()->subWindowList()[0]->widget()));
            childStyle = child ? child->GetStyle() : ~DWORD(0);
            static_cast<CPropertySheet&>(modal).EndDialog(IDCANCEL);
        });
    }
    bool ControlsVisible() const {
        QWidget* button = start->GetDlgItemWidget(IDC_START_PRINTER);
        return button && button->isVisible();
    }
    // The picture a kind button shows now.
    QImage Face(UINT id) const {
        auto* button = qobject_cast<QAbstractButton*>(start->GetDlgItemWidget(int(id)));
        return button ? button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32)
                      : QImage();
    }
    void Keys(std::initializer_list<std::pair<UINT, UINT>> keys) {
        for (auto [message, key] : keys) start->SendMessage(message, key, 1);
    }

    CMainFrame* frame = nullptr;
    CStartWnd* start = nullptr;
    std::vector<const std::type_info*> seen;
    bool newFileWhileRunning = true;
    bool controlsWhileRunning = true;
    std::string printerName = "unset";
    qsizetype childFrames = 0;
    DWORD childStyle = 0;
};

TEST(Huel7Bundle, HoldsEachKindsPicturesWithMasksOfTheirSizeTheHandCursorAndTheSplash) {
    CResourceChain chain;
    CString error;
    ASSERT_TRUE(chain.AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
    for (const char* kind : {"Printer", "Monitor", "Scanner"}) {
        const QImage normal = LoadResBitmap(CResId::FromName(CString(kind) + "U"), chain);
        const QImage highlight = LoadResBitmap(CResId::FromName(CString(kind) + "S"), chain);
        const QImage mask = LoadResBitmap(CResId::FromName(CString(kind) + "M"), chain);
        ASSERT_FALSE(normal.isNull()) << kind;
        EXPECT_GE(normal.width(), 64) << kind;
        EXPECT_EQ(highlight.size(), normal.size()) << kind;
        EXPECT_NE(highlight, normal) << kind;
        // A mask of another size would be ignored and the picture copied whole.
        EXPECT_EQ(mask.size(), normal.size()) << kind;
    }
    EXPECT_FALSE(chain.FindData(CResId(RT_GROUP_CURSOR), CResId(CKindButton::kHandCursorId)).empty());
    EXPECT_GT(LoadResBitmap(CResId(2200), chain).width(), 300);
}

TEST(StartWndSteps, StepsGoAroundPrinterMonitorScanner) {
    struct Case {
        int from, n, to;
    } cases[] = {
        {IDC_START_PRINTER, 1, IDC_START_MONITOR},  {IDC_START_MONITOR, 1, IDC_START_SCANNER},
        {IDC_START_SCANNER, 1, IDC_START_PRINTER},  {IDC_START_PRINTER, -1, IDC_START_SCANNER},
        {IDC_START_PRINTER, -3, IDC_START_PRINTER}, {IDC_START_MONITOR, -4, IDC_START_PRINTER},
        {IDC_START_SCANNER, 5, IDC_START_MONITOR},  {IDC_START_PRINTER, 0, IDC_START_PRINTER},
    };
    for (const Case& c : cases) EXPECT_EQ(CStartWnd::StepFrom(c.from, c.n), c.to) << c.from << " " << c.n;
}

TEST(MainFrameLayout, GrowsByTheDifferencePlusFour) {
    struct Case {
        CSize window, client, needed, grown;
    } cases[] = {
        {{400, 300}, {380, 240}, {500, 260}, {524, 324}},
        // The side that fits keeps its size.
        {{400, 300}, {380, 240}, {300, 260}, {400, 324}},
        {{400, 300}, {380, 240}, {380, 240}, {400, 300}},
        {{400, 300}, {380, 240}, {100, 100}, {400, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::GrownSize(c.window, c.client, c.needed), c.grown);
}

TEST(MainFrameFiles, TheExtensionNamesTheWizard) {
    struct Case {
        const char* path;
        ProfileKind kind;
    } cases[] = {
        {"/p/a.PrtProf", ProfileKind::Printer}, {"/p/a.scnprof", ProfileKind::Scanner},
        {"/p/a.MONPROF", ProfileKind::Monitor}, {"/p/a.CmykInpProf", ProfileKind::None},
        {"/p/PrtProf", ProfileKind::None},      {"/p.PrtProf/a", ProfileKind::None},
        {"/p/a.PrtProf.bak", ProfileKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::KindOfFile(c.path), c.kind) << c.path;
}

TEST_F(MainFrameTest, KeysMoveTheChoiceAndTheFrameFollows) {
    EXPECT_EQ(start->GetChoice(), IDC_START_PRINTER);
    EXPECT_TRUE(start->GetButton(IDC_START_PRINTER).IsHighlighted());
    Keys({{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}});
    EXPECT_EQ(start->GetChoice(), IDC_START_SCANNER);
    EXPECT_EQ(frame->GetCurrentKind(), ProfileKind::Scanner);
    EXPECT_FALSE(start->GetButton(IDC_START_PRINTER).IsHighlighted());
    Keys({{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_SHIFT}});
    EXPECT_EQ(start->GetChoice(), IDC_START_PRINTER);
    EXPECT_EQ(frame->GetCurrentKind(), ProfileKind::Printer);
    // Without Shift, Tab goes forward again.
    Keys({{WM_KEYDOWN, VK_TAB}});
    EXPECT_EQ(frame->GetCurrentKind(), ProfileKind::Monitor);
    Keys({{WM_KEYDOWN, VK_DOWN}});
    EXPECT_EQ(frame->GetCurrentKind(), ProfileKind::Scanner);
    Keys({{WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_PRIOR}});
    EXPECT_EQ(start->GetChoice(), IDC_START_SCANNER);
    EXPECT_TRUE(start->GetButton(IDC_START_SCANNER).IsHighlighted());
}

TEST_F(MainFrameTest, EachButtonStartsItsKindsWizard) {
    struct Case {
        UINT button;
        const std::type_info* sheet;
        ProfileKind kind;
    } cases[] = {
        {IDC_START_MONITOR, &typeid(CMonitorPrSh), ProfileKind::Monitor},
        {IDC_START_SCANNER_TEXT, &typeid(CScannerPrSh), ProfileKind::Scanner},
        {IDC_START_PRINTER, &typeid(CPrinterPrSh), ProfileKind::Printer},
    };
    for (const Case& c : cases) {
        seen.clear();
        QueueCancel();
        start->SendMessage(WM_COMMAND, c.button, 0);
        PumpEvents();
        ASSERT_EQ(seen.size(), 1u) << c.button;
        EXPECT_EQ(*seen[0], *c.sheet) << c.button;
        EXPECT_EQ(frame->GetCurrentKind(), c.kind);
        // While the wizard ran there was no new file and no start controls.
        EXPECT_FALSE(newFileWhileRunning);
        EXPECT_FALSE(controlsWhileRunning);
        EXPECT_TRUE(ControlsVisible());
        EXPECT_TRUE(NewFileEnabled(*frame));
        // One child frame without caption, sizing border or boxes, gone once the wizard ended.
        EXPECT_EQ(childFrames, 1);
        EXPECT_EQ(childStyle & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
        EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
        EXPECT_FALSE(frame->IsWizardRunning());
    }
    // A new wizard gets no name.
    EXPECT_EQ(printerName, "");
    // Enter confirms the current choice; the CMYK input wizard has its own command.
    QueueCancel();
    Keys({{WM_KEYDOWN, VK_RETURN}});
    PumpEvents();
    QueueCancel();
    frame->SendMessage(WM_COMMAND, ID_HUEL7_CMYK_INPUT, 0);
    PumpEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(*seen[1], typeid(CPrinterPrSh));
    EXPECT_EQ(*seen[2], typeid(CCmykInputPrSh));
}

TEST_F(MainFrameTest, ARecentFileOpensInItsKindsWizard) {
    QueueCancel();
    EXPECT_NE(app->OpenDocumentFile("/profiles/Doc/glossy.scnprof"), nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(*seen[0], typeid(CScannerPrSh));
    PumpEvents();
    QueueCancel();
    EXPECT_NE(app->OpenDocumentFile("/profiles/Doc/matte.PrtProf"), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // The sheet starts on the stored document of the file's name.
    EXPECT_EQ(printerName, "matte");
    PumpEvents();
    EXPECT_TRUE(ControlsVisible());
    // No wizard, and the list drops the entry.
    EXPECT_EQ(app->OpenDocumentFile("/profiles/Doc/coated.CmykInpProf"), nullptr);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MainFrameTest, TheMeasureCommandRunsTheDialogOfTheSettingsInstrument) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    ASSERT_NE(settings, nullptr);
    settings->SetColorimeterPort("sim");
    for (int id : {1001, 0}) {
        settings->SetColorimeterId(id);
        AfxQueueModalScript([this](CWnd& modal) {
            seen.push_back(&typeid(modal));
            static_cast<CDialog&>(modal).EndDialog(IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, ID_HUEL7_MEASURE_COLOR, 0);
        PumpEvents();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(*seen[0], typeid(CSpectroMeasureDlg));
    EXPECT_EQ(*seen[1], typeid(CDtp22MeasureDlg));
}

TEST_F(MainFrameTest, KindButtonsShowTheirPicturesThroughTheMaskAndTheHighlightedOneOnTheChoice) {
    const UINT ids[] = {IDC_START_PRINTER, IDC_START_MONITOR, IDC_START_SCANNER};
    std::vector<QImage> normal;
    for (UINT id : ids) {
        CKindButton& button = start->GetButton(int(id));
        ASSERT_TRUE(button.HasBitmaps()) << id;
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(button.GetSafeHwnd())->text().isEmpty()) << id;
        // The bundle's hand, not the fallback shape.
        EXPECT_EQ(button.GetSafeHwnd()->cursor().shape(), Qt::BitmapCursor) << id;
        if (id != IDC_START_PRINTER) normal.push_back(Face(id));
    }
    const QImage printerChosen = Face(IDC_START_PRINTER);
    ASSERT_FALSE(printerChosen.isNull());
    // Outside the round tile the button's own face shows through the mask; inside is the picture.
    EXPECT_EQ(qAlpha(printerChosen.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(printerChosen.pixel(printerChosen.width() - 1, printerChosen.height() - 1)), 0);
    EXPECT_EQ(qAlpha(printerChosen.pixel(printerChosen.width() / 2, 4)), 255);
    // The kinds look different from each other.
    EXPECT_NE(normal[0], normal[1]);

    // Moving the choice swaps the pictures of the two buttons it leaves and reaches.
    Keys({{WM_KEYDOWN, VK_TAB}});
    ASSERT_EQ(start->GetChoice(), IDC_START_MONITOR);
    const QImage printerLeft = Face(IDC_START_PRINTER), monitorChosen = Face(IDC_START_MONITOR);
    EXPECT_NE(printerLeft, printerChosen);
    EXPECT_NE(monitorChosen, normal[0]);
    EXPECT_EQ(Face(IDC_START_SCANNER), normal[1]);
    // The highlighted tile has the same mask: its corners stay the button's face.
    EXPECT_EQ(qAlpha(monitorChosen.pixel(0, 0)), 0);
    Keys({{WM_KEYDOWN, VK_UP}});
    EXPECT_EQ(Face(IDC_START_PRINTER), printerChosen);
    EXPECT_EQ(Face(IDC_START_MONITOR), normal[0]);
    // Hidden and shown again with a wizard's frame, the choice keeps its picture.
    start->SendMessage(WM_START_HIDE_CONTROLS, 0, 0);
    start->SendMessage(WM_START_SHOW_CONTROLS, 0, 0);
    EXPECT_EQ(Face(IDC_START_PRINTER), printerChosen);
}
