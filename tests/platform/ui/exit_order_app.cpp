// A program started the normal way: a static application object and AfxWinMain, which makes the
// Qt application (or the program's own, see main). Its user opens a document window (whose view
// runs a timer) and its menu, and the program exits. Run under the sanitizers it must end with 0
// and nothing reported: the templates' shared menus and the frames go while the Qt application
// still exists.
#include "platform/base/res_chain.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CExitDoc : public CDocument {
    DECLARE_DYNCREATE(CExitDoc)
};
IMPLEMENT_DYNCREATE(CExitDoc, CDocument)

// A view with a timer that still runs at exit.
class CExitView : public CView {
    DECLARE_DYNCREATE(CExitView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        CView::OnInitialUpdate();
        SetTimer(1, 10);
    }
};
IMPLEMENT_DYNCREATE(CExitView, CView)

class CExitChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CExitChild)
};
IMPLEMENT_DYNCREATE(CExitChild, CMDIChildWnd)

int Fail(const char* what) {
    std::fprintf(stderr, "exit_order_app: %s\n", what);
    return 1;
}

class CExitApp : public CWinApp {
public:
    CExitApp() : CWinApp("Exit Test") {}
    BOOL InitInstance() override {
        CString error;
        for (const char* bundle : {"/ui_test.res", "/ui_frame.res"})
            if (!AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + bundle, &error)) return FALSE;
        AddDocTemplate(new CMultiDocTemplate(200, RUNTIME_CLASS(CExitDoc), RUNTIME_CLASS(CExitChild),
                                             RUNTIME_CLASS(CExitView)));
        auto* frame = new CMDIFrameWnd;
        if (!frame->LoadFrame(201)) return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        OnFileNew();
        // Once the loop runs: the document window's menu opens, closes, and the program exits.
        QTimer::singleShot(0, [this] {
            auto* main = qobject_cast<QMainWindow*>(m_pMainWnd->GetSafeHwnd());
            QList<QAction*> actions = main ? main->menuBar()->actions() : QList<QAction*>();
            QMenu* menu = actions.isEmpty() ? nullptr : actions.front()->menu();
            if (!menu || GetOpenDocumentCount() != 1) {
                m_nExitCode = Fail("no document window with a menu");
                m_pMainWnd->DestroyWindow();
                return;
            }
            menuSeen = main->menuBar()->actions().size() == 3;
            menu->popup(QPoint(10, 10));
            QTimer::singleShot(20, [this, menu] {
                menu->close();
                OnAppExit();
            });
        });
        return TRUE;
    }
    int ExitInstance() override {
        CWinApp::ExitInstance();
        return menuSeen ? m_nExitCode : Fail("the job window's menu was not shown");
    }
    bool menuSeen = false;
};

CExitApp theApp;

}  // namespace

// With "--own-qt" the program makes the Qt application itself and runs the application without
// AfxWinMain; the Qt application then ends before the application object does.
int main(int argc, char** argv) {
    TempDir home;
    setenv("CALDERINE_HOME", home.path().c_str(), 1);
    int code;
    if (argc > 1 && std::string(argv[1]) == "--own-qt") {
        QApplication qt(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        code = theApp.InitApplication() && theApp.InitInstance() ? theApp.Run() : Fail("no start");
    } else {
        code = AfxWinMain(argc, argv);
    }
    AfxGetResourceChain().Clear();
    return code;
}
