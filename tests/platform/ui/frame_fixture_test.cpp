// The frame tests' fixture and test family (see frame_fixture.h).
#include "tests/platform/ui/frame_fixture.h"

#include "platform/base/file.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"
#include "tests/support/qt/pump_events.h"

// Holds what the frame tests share: a process-wide log that handlers append to, a document, view
// and frames that templates create through their runtime classes, and the fixture around each
// test. SetUp installs scripted popup and dialog services before it creates the application, and
// TearDown destroys leftover frames, then the application, then takes the services out.
// MakeMdiFrame relies on the application from SetUp and registers the document template before it
// loads the frame.
std::vector<std::string>& Trail() {
    static std::vector<std::string> trail;
    return trail;
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestView, CScrollView)
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)

CTestDoc::CTestDoc() = default;

void CTestDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << text;
        // The text is already in the archive at this point, so a failing save breaks off after
        // writing, not before.
        if (failSave) throw CFileException(CFileException::diskFull);
    } else {
        ar >> text;
    }
}

CTestView::CTestView() = default;

void CTestView::OnDraw(CDC* pDC) {
    CRect area(0, 0, 400, 300);
    pDC->FillSolidRect(&area, RGB(255, 255, 240));
    pDC->SetBkMode(TRANSPARENT);
    if (auto* doc = dynamic_cast<CTestDoc*>(GetDocument())) pDC->TextOut(10, 10, doc->GetTitle() + ": " + doc->text);
}

void CTestView::OnInitialUpdate() {
    // The same 400 x 300 extent that OnDraw fills, so scrolling covers exactly the painted area.
    SetScrollSizes(MM_TEXT, CSize(400, 300));
    CScrollView::OnInitialUpdate();
}

void CTestView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    hints.push_back(lHint);
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

CTestChild::CTestChild() = default;
CTestMainFrame::CTestMainFrame() = default;

void FrameTest::SetUp() {
    UiTest::SetUp();
    CString error;
    ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_frame.res", &error))
        << error.c_str();
    auto popup = std::make_unique<CScriptedPopupMenuService>();
    // Ownership moves into the installed service just below, so the borrowed pointer must be taken
    // before the move.
    popups = popup.get();
    AfxSetPopupMenuService(std::move(popup));
    auto files = std::make_unique<CScriptedDialogService>();
    dialogs = files.get();
    AfxSetDialogService(std::move(files));
    AfxInstallMessageHooks();
    // The log is static and outlives each fixture, so entries of an earlier test are dropped here.
    Trail().clear();
    app = std::make_unique<CTestApp>();
    app->InitApplication();
}

void FrameTest::TearDown() {
    // Windows left by a test go before the application.
    std::vector<QPointer<QWidget>> tops;
    // Destroying one frame can delete other widgets in this list; a QPointer then turns null and
    // is skipped.
    for (QWidget* w : QApplication::topLevelWidgets()) tops.emplace_back(w);
    for (const QPointer<QWidget>& w : tops)
        if (CWnd* wnd = w ? CWnd::FromHandlePermanent(w) : nullptr; wnd && wnd->IsFrameWnd()) wnd->DestroyWindow();
    Pump();
    app.reset();
    AfxSetPopupMenuService(nullptr);
    AfxSetDialogService(nullptr);
    AfxSetTimerService(nullptr);
    AfxSetInputService(nullptr);
    UiTest::TearDown();
}

void FrameTest::Pump() { PumpEvents(); }

CTestMainFrame* FrameTest::MakeMdiFrame() {
    jobs = new CMultiDocTemplate(200, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView));
    app->AddDocTemplate(jobs);
    auto* frame = new CTestMainFrame;
    if (!frame->LoadFrame(201)) return nullptr;
    app->m_pMainWnd = frame;
    frame->GetSafeHwnd()->resize(800, 600);
    frame->ShowWindow(SW_SHOW);
    return frame;
}
