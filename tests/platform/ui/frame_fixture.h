// Set-up of the frame tests: the test bundles with the frames' resources, a settings folder of the
// test's own (the application's profile), scripted pop-up menus and file dialogs, the input filter
// and idle hooks, and a small application, document, view and frame family that records what
// reached it.
#pragma once

#include "platform/base/archive.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/input_service.h"
#include "platform/ui/win_app.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

#include <QApplication>

#include <memory>

#include <string>
#include <vector>

// What handlers saw, in order.
std::vector<std::string>& Trail();

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Frame Test") {}
};

// A document whose contents are one text.
class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc();
    void Serialize(CArchive& ar) override;
    CString text;
    bool failSave = false;   // Serialize throws half way through a save
};

// A view that paints its document's text and records its updates.
class CTestView : public CScrollView {
    DECLARE_DYNCREATE(CTestView)
public:
    CTestView();
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    std::vector<LPARAM> hints;
};

class CTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChild)
public:
    CTestChild();
};

class CTestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMainFrame)
public:
    CTestMainFrame();
};

class FrameTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void Pump();
    // The MDI frame of resource 201 with the job template (200), shown.
    CTestMainFrame* MakeMdiFrame();
    CMultiDocTemplate* jobs = nullptr;

    ScopedConfigHome home;
    std::unique_ptr<CTestApp> app;
    CScriptedPopupMenuService* popups = nullptr;
    CScriptedDialogService* dialogs = nullptr;
};
