/*
 * Runs the application: input events of Qt become Windows-style messages that PreTranslateMessage
 * sees first, and idle work is done when the event loop is about to wait. AfxWinMain sets the
 * order: Qt application, InitApplication, InitInstance, Run, ExitInstance, then the release of
 * windows and documents while Qt still exists. The parts share file-level state: the current
 * application, a request for an idle pass, and the pending quit with the depth of Run's loop.
 * Opening files, the recent list and shell commands all lead to the document templates the
 * application owns.
 */
#include "platform/ui/win_app.h"

#include "platform/base/config_folder.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_line_info.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/input_service.h"
#include "platform/ui/qt_message_service.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/view.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/wnd_host.h"
#include "resources/common/framework_ids.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <clocale>
#include <map>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_app = nullptr;
// True at the start, so the first wait runs an idle pass. Input and dispatched messages set it;
// RunIdleIfPending clears it.
bool g_idlePending = true;
// Prevents nested idle passes, and keeps messages dispatched by idle work from asking for another
// pass.
bool g_inIdle = false;
// The quit asked for, and whether the application's loop runs: only that loop is ended (Qt's
// exit would end every later loop as well, modal ones included).
bool g_quitPending = false;
int g_quitCode = 0;
int g_runDepth = 0;

// Every input event of the window thread, as a message, through PreTranslateMessage first.
class CInputFilter : public QObject {
public:
    // Returning true swallows the event, so the widget does not get it. The filter sits on the Qt
    // application and sees the events of other objects too; those that are not widgets pass
    // through.
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel:
            break;
        default:
            return false;
        }
        // An event that travels on to the parent widgets is seen once, at its first receiver.
        if (e == m_last && m_lastReceiver && widget != m_lastReceiver && widget->isAncestorOf(m_lastReceiver)) return false;
        // The pointer is only compared later, never dereferenced, since the event does not outlive
        // its delivery.
        m_last = e;
        m_lastReceiver = widget;
        // A mouse move by itself asks for no idle pass, so moving the pointer does not refresh the
        // command state each time.
        if (e->type() != QEvent::MouseMove) g_idlePending = true;
        AfxGetInputService().NoteInput(e);
        CWinApp* app = AfxGetApp();
        return app && Translate(app, widget, e);
    }

private:
    static bool Offer(CWinApp* app, MSG& msg) { return app->PreTranslateMessage(&msg) != FALSE; }

    bool Translate(CWinApp* app, QWidget* receiver, QEvent* e) {
        MSG msg;
        msg.hwnd = AfxMessageWindowOf(receiver);
        msg.time = DWORD(static_cast<QInputEvent*>(e)->timestamp());
        // The pointer's screen position now, which can differ from the position stored in the
        // event.
        QPoint cursor = QCursor::pos();
        msg.pt = CPoint(cursor.x(), cursor.y());
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
            int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
            // The low word is the repeat count, always 1; the high word carries KF_REPEAT for an
            // auto-repeated key. No scan code is filled in.
            msg.lParam = MAKELPARAM(1, ke->isAutoRepeat() ? int(KF_REPEAT) : 0);
            if (vk) {
                msg.message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
                msg.wParam = WPARAM(vk);
                if (Offer(app, msg)) return true;
            }
            // Characters follow only when the key-down was not consumed: pressing A offers
            // WM_KEYDOWN with 'A', then WM_CHAR with 'a'. Text of several characters gives one
            // message each, and a character beyond 16 bits goes out as a single UTF-32 value.
            for (char32_t c : ke->text().toUcs4()) {
                msg.message = alt ? WM_SYSCHAR : WM_CHAR;
                msg.wParam = WPARAM(c);
                if (c && Offer(app, msg)) return true;
            }
            return false;
        }
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
            // Qt can report a release for each auto-repeat, while a held key should give one
            // key-up, at its real release.
            if (!vk || ke->isAutoRepeat()) return false;
            msg.message = (ke->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP;
            msg.wParam = WPARAM(vk);
            return Offer(app, msg);
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            msg.message = WM_MOUSEWHEEL;
            // The cast through int16_t keeps the sign of the turn in the high word: -120 is stored
            // there as 0xFF88.
            msg.wParam = MAKEWPARAM(AfxMouseKeyFlags(we->buttons(), we->modifiers()), unsigned(int16_t(we->angleDelta().y())));
            QPoint g = we->globalPosition().toPoint();
            // Wheel messages carry screen coordinates, unlike the button and move messages below.
            msg.lParam = MAKELPARAM(g.x(), g.y());
            return Offer(app, msg);
        }
        default: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Rows are the left, right and middle button; columns are press, release and double
            // click.
            static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                             {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                             {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
            if (e->type() == QEvent::MouseMove) {
                msg.message = WM_MOUSEMOVE;
            } else {
                int row = me->button() == Qt::LeftButton ? 0 : me->button() == Qt::RightButton ? 1
                          : me->button() == Qt::MiddleButton ? 2 : -1;
                // Other buttons have no message here and go straight to the widget.
                if (row < 0) return false;
                int col = e->type() == QEvent::MouseButtonPress ? 0 : e->type() == QEvent::MouseButtonRelease ? 1 : 2;
                msg.message = table[row][col];
            }
            msg.wParam = AfxMouseKeyFlags(me->buttons(), me->modifiers());
            // Goes through screen coordinates because the message window can be another widget
            // than the receiver. Without a message window the receiver's own coordinates are used.
            QPoint local = msg.hwnd ? msg.hwnd->mapFromGlobal(me->globalPosition().toPoint()) : me->position().toPoint();
            msg.lParam = MAKELPARAM(local.x(), local.y());
            return Offer(app, msg);
        }
        }
    }

    // The event last seen and its first receiver. The QPointer turns null when that widget is
    // deleted, which switches off the test for a travelling event.
    const QEvent* m_last = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

// The Qt application that will release the application's window objects at its end.
QCoreApplication* g_releaseHookFor = nullptr;

// Qt calls this while its application object is being destroyed. Clearing the mark lets a later Qt
// application be hooked in turn.
void ReleaseAtQtEnd() {
    g_releaseHookFor = nullptr;
    if (g_app) g_app->ReleaseWindowObjects();
}

// A Qt application the program made itself may end before the application object does.
void HookQtEnd() {
    QCoreApplication* qapp = QCoreApplication::instance();
    // Both InitApplication and AddDocTemplate come here; without this test each call would
    // register the routine again.
    if (!qapp || g_releaseHookFor == qapp) return;
    g_releaseHookFor = qapp;
    qAddPostRoutine(ReleaseAtQtEnd);
}

void RunIdleIfPending() {
    if (!g_idlePending || g_inIdle || !AfxGetApp()) return;
    // Modal loops (dialogs, tracked menus) have no idle processing of the application.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    // Cleared before the pass, so that input arriving during it asks for another one.
    g_idlePending = false;
    AfxRunIdle();
}

// Lets the user pick the kind of a new document when there are several templates.
class CNewTypeDlg : public CDialog {
public:
    explicit CNewTypeDlg(const std::vector<CDocTemplate*>& templates)
        : CDialog(AFX_IDD_NEWTYPEDLG, AfxGetMainWnd()), m_templates(templates) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CListBox* list = GetDlgItemAs<CListBox>(AFX_IDC_LISTBOX);
        if (!list) return TRUE;
        for (size_t i = 0; i < m_templates.size(); ++i) {
            CString name;
            if (!m_templates[i]->GetDocString(name, CDocTemplate::fileNewName) || name.IsEmpty()) continue;
            int at = list->AddString(name);
            // Row and template index can differ, because templates without a name for new files
            // are skipped: if the first is skipped, index 1 can be in row 0. OnOK reads the index
            // back from the item data.
            list->SetItemData(at, DWORD_PTR(i));
        }
        list->SetCurSel(0);
        return TRUE;
    }
    void OnOK() override {
        CListBox* list = GetDlgItemAs<CListBox>(AFX_IDC_LISTBOX);
        int sel = list ? list->GetCurSel() : -1;
        // Without a selection the dialog still closes with OK, and OnFileNew treats the null as a
        // cancel.
        m_selected = sel >= 0 ? m_templates[size_t(list->GetItemData(sel))] : nullptr;
        CDialog::OnOK();
    }
    CDocTemplate* m_selected = nullptr;

private:
    std::vector<CDocTemplate*> m_templates;
};

}  // namespace

// Records the quit and, when Run's loop is active, queues the exit so that the current handler
// finishes first. The depth is tested again in the queued call because the loop may have ended by
// then. With no loop running only the flag is set, and a later Run returns at once with this code.
void PostQuitMessage(int nExitCode) {
    g_quitPending = true;
    g_quitCode = nExitCode;
    if (g_runDepth > 0 && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            if (g_runDepth > 0) QCoreApplication::exit(g_quitCode);
        }, Qt::QueuedConnection);
}

BOOL AfxIsQuitPending() { return g_quitPending ? TRUE : FALSE; }

void AfxNoteMessageDispatched(UINT message) {
    // These messages come from painting and from the idle updates themselves; if they counted, one
    // idle pass would call for the next without end.
    if (g_inIdle || message == WM_PAINT || message == WM_IDLEUPDATECMDUI || message == WM_SETMESSAGESTRING) return;
    g_idlePending = true;
}

// The main window is going: the message loop ends with it.
void AfxOnWindowNcDestroy(CWnd* wnd) {
    if (g_app && g_app->m_pMainWnd == wnd) {
        // Cleared first, so AfxGetMainWnd no longer returns a window that is being destroyed.
        g_app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
const char* AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : ""; }

CWinApp::CWinApp(const char* lpszAppName) {
    // The application constructed last is the current one.
    g_app = this;
    g_quitPending = false;
    if (lpszAppName) {
        m_appName = lpszAppName;
        // Points into m_appName, which must not be changed while this pointer is in use.
        m_pszAppName = m_appName.c_str();
    }
    MapCommandEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](UINT id) { return OnOpenRecentFile(id); });
    MapUpdateCommandUI(ID_FILE_MRU_FILE1, [this](CCmdUI* ui) { OnUpdateRecentFileMenu(ui); });
    MapCommand(ID_APP_EXIT, CN_COMMAND, [this] { OnAppExit(); });
}

CWinApp::~CWinApp() {
    // Runs while g_app still points here, because the end of the main window is recognised through
    // it.
    ReleaseWindowObjects();
    m_pRecentFileList = nullptr;
    if (g_app == this) g_app = nullptr;
}

// Closes the documents, then the main window, then deletes the templates. AfxWinMain, the end of
// the Qt application and the destructor all call it; a repeated call finds nothing left and
// returns.
void CWinApp::ReleaseWindowObjects() {
    if (m_templates.empty() && !m_pMainWnd) return;
    if (!QCoreApplication::instance()) {
        // Too late for Qt objects: they can only be left behind, never deleted.
        for (std::unique_ptr<CDocTemplate>& tmpl : m_templates) (void)tmpl.release();
        m_templates.clear();
        m_templateList.RemoveAll();
        m_pMainWnd = nullptr;
        return;
    }
    CloseAllDocuments(TRUE);
    // Closing the documents may already have destroyed the main window, in which case
    // AfxOnWindowNcDestroy has set the pointer to null.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    // The list of plain pointers is emptied before their owner, m_templates, deletes the
    // templates.
    m_templateList.RemoveAll();
    m_templates.clear();
    // Objects given to deleteLater would otherwise wait for an event loop that no longer runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window's end asked for a quit that no loop will see.
    g_quitPending = false;
}

// Fills in only the names that are still null, so those set earlier by the program stay. The
// application name falls back to the executable's, hence the order. Each pointer refers to the
// string member beside it.
BOOL CWinApp::InitApplication() {
    if (!m_pszExeName && m_exeName.IsEmpty()) m_exeName = SplitPathNoExtName(FromQString(QCoreApplication::applicationFilePath()));
    if (!m_pszExeName) m_pszExeName = m_exeName.c_str();
    if (!m_pszAppName) {
        m_appName = m_pszExeName;
        m_pszAppName = m_appName.c_str();
    }
    if (!m_pszProfileName) {
        m_profileName = GetUserIniPath();
        m_pszProfileName = m_profileName.c_str();
    }
    AfxInstallMessageHooks();
    HookQtEnd();
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // An unregister command leaves the settings unwritten; without command information they are
    // saved.
    if (!m_pCmdInfo || m_pCmdInfo->m_nShellCommand != CCommandLineInfo::AppUnregister) SaveStdProfileSettings();
    return m_nExitCode;
}

int CWinApp::Run() {
    // A quit asked for before the loop began (the main window went in InitInstance) ends it at once.
    if (g_quitPending) {
        m_nExitCode = g_quitCode;
    } else if (QCoreApplication::instance()) {
        // Tells PostQuitMessage that there is a loop to end.
        ++g_runDepth;
        m_nExitCode = QApplication::exec();
        --g_runDepth;
    }
    g_quitPending = false;
    return ExitInstance();
}

// The work is done in the first turn only. AfxRunIdle calls with 0, gets TRUE, calls with 1, gets
// FALSE and stops; an override that returns TRUE for longer gets more turns.
BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // The frames are collected before any message is sent, because an update handler may
        // destroy windows. The QPointers show which are still there.
        std::vector<QPointer<QWidget>> frames;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (CWnd* wnd = CWnd::FromHandlePermanent(w); wnd && wnd->IsFrameWnd() && w->isVisible()) frames.emplace_back(w);
        for (const QPointer<QWidget>& w : frames) {
            if (!w) continue;
            if (CWnd* wnd = CWnd::FromHandlePermanent(w)) {
                AfxCallWndProc(wnd, WM_IDLEUPDATECMDUI, TRUE, 0);
                // The frame's own update may have destroyed it, so it is tested again before wnd
                // is used.
                if (w) wnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            }
        }
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos) GetNextDocTemplate(pos)->OnIdle();
    }
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    CWnd* main = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(main ? main->GetSafeHwnd() : nullptr, pMsg)) return TRUE;
    // A modeless window's keys may still be the main window's accelerators.
    if (main && main->GetSafeHwnd() && pMsg->hwnd && pMsg->hwnd->window() != main->GetSafeHwnd() &&
        !QApplication::activeModalWidget())
        return main->PreTranslateMessage(pMsg);
    return FALSE;
}

// Takes ownership: m_templates deletes the template, while m_templateList holds the plain pointer
// for walking in the order of adding. The template must come from new and be added only once.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    HookQtEnd();
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
    m_templates.emplace_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    CString name(lpszFileName);
    if (name.GetLength() && name[0] == '"') name = name.Mid(1);
    // Cuts at the last quote, so "/tmp/a.txt" in quotes becomes the bare path and anything after
    // the closing quote is dropped.
    if (int quote = name.ReverseFind('"'); quote >= 0) name = name.Left(quote);
    if (name.IsEmpty()) return nullptr;
    // A relative name is resolved against the current directory before the templates compare it.
    CString path(QFileInfo(ToQString(name)).absoluteFilePath().toUtf8().toStdString());
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocTemplate* bestTemplate = nullptr;
    CDocument* open = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = tmpl->MatchDocType(path, match);
        // Strictly greater, so on equal confidence the template added first wins, and one that
        // answers noAttempt is never chosen.
        if (c > best) {
            best = c;
            bestTemplate = tmpl;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open) {
        // Already open: its frame comes forward.
        std::vector<CView*> views = open->GetViews();
        if (!views.empty()) {
            CFrameWnd* frame = views.front()->GetParentFrame();
            if (frame) frame->ActivateFrame();
            // The view's frame can be another one than the main window, which then has to come
            // forward too.
            if (auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd); main && main != frame) main->ActivateFrame();
        }
        return open;
    }
    if (!bestTemplate) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return bestTemplate->OpenDocumentFile(path);
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    POSITION pos = GetFirstDocTemplatePosition();
    // Stops at the first template that refuses; those before it have already been asked.
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const {
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        POSITION d = tmpl->GetFirstDocPosition();
        while (d) {
            tmpl->GetNextDoc(d);
            ++count;
        }
    }
    return count;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (size_t i = 0; i < m_args.size(); ++i) {
        CString param;
        bool flag = AfxIsCommandLineFlag(m_args[i], &param);
        // The third argument marks the last parameter. Without arguments ParseParam is not called,
        // and rCmdInfo keeps the command it came with.
        rCmdInfo.ParseParam(param, flag, i + 1 == m_args.size());
    }
}

// Carries out the command found by ParseCommandLine. FALSE means that the program should not go on
// to its message loop, because the command failed or is complete.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler mapped for ID_FILE_NEW goes first; OnFileNew is called directly only when
        // nobody handles the command.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        m_nCmdShow = SW_HIDE;
        if (!OpenDocumentFile(rCmdInfo.m_strFileName)) return FALSE;
        // Set only around the print command, so that its handler can read the parameters.
        // SendMessage returns after the handling, and rCmdInfo belongs to the caller, so the
        // pointer must not stay.
        m_pCmdInfo = &rCmdInfo;
        if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        m_pCmdInfo = nullptr;
        // The program ends once the document is printed.
        return FALSE;
    }
    case CCommandLineInfo::FileDDE:
        // Hidden until the other program asks for the window.
        m_nSavedCmdShow = m_nCmdShow;
        // The show state is saved first, so the wanted one is still known when the window is to
        // appear.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}

namespace {

// The file of "[verb("file")]", when text is that command.
bool ShellCommandFile(const std::string& text, const std::string& verb, std::string& file) {
    const std::string head = "[" + verb + "(\"";
    const std::string tail = "\")]";
    // The extra 1 demands a file name of at least one character: [open("a.txt")] gives a.txt,
    // [open("")] is refused.
    if (text.size() < head.size() + tail.size() + 1 || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    file = text.substr(head.size(), text.size() - head.size() - tail.size());
    // A quote inside means more than one argument or command, as in [open("a")][open("b")], and is
    // refused. By then file has been written, so it counts only when the result is true.
    return file.find('"') == std::string::npos;
}

}  // namespace

BOOL CWinApp::OnDDECommand(const char* lpszCommand) {
    CString command(lpszCommand ? lpszCommand : "");
    command.TrimLeft();
    command.TrimRight();
    std::string file;
    if (ShellCommandFile(command.str(), "open", file)) return OpenDocumentFile(file.c_str()) != nullptr;
    if (!ShellCommandFile(command.str(), "print", file)) return FALSE;
    // Tells a document opened just for printing from one that was open before: a count going from
    // 2 to 3 closes it again, a count staying at 2 leaves it open.
    const int openBefore = GetOpenDocumentCount();
    CDocument* doc = OpenDocumentFile(file.c_str());
    if (!doc) return FALSE;
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    if (GetOpenDocumentCount() > openBefore) doc->OnCloseDocument();
    return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // With no list the pointer stays null, and the recent-file methods then add, save and open
    // nothing.
    if (nMaxMRU == 0) return;
    m_recentFiles = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList = m_recentFiles.get();
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

namespace {
CString ProfilePath(const char* profileName) { return profileName ? CString(profileName) : GetUserIniPath(); }
}  // namespace

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault) {
    CIniFile file(ProfilePath(m_pszProfileName));
    return file.GetString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "");
}

BOOL CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue) {
    if (!lpszSection) return FALSE;
    CIniFile file(ProfilePath(m_pszProfileName));
    // A null entry deletes the whole section.
    if (!lpszEntry) return file.DeleteSection(lpszSection);
    return file.PutString(lpszSection, lpszEntry, lpszValue);
}

UINT CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) {
    CIniFile file(ProfilePath(m_pszProfileName));
    // A negative number comes back as a large unsigned one, -1 as 0xFFFFFFFF with a 32-bit UINT;
    // the caller has to cast it back to int.
    return UINT(file.GetInt(lpszSection, lpszEntry, nDefault));
}

BOOL CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
    CIniFile file(ProfilePath(m_pszProfileName));
    return file.PutInt(lpszSection, lpszEntry, nValue);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return AfxLoadResCursor(CResId(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(unsigned idc) const { return AfxLoadStandardCursor(idc); }

QIcon* CWinApp::LoadIcon(UINT nIDResource) const {
    // Shared and kept for the life of the process, as loaded icons are.
    static auto* icons = new std::map<UINT, QIcon*>;
    // A reference into the map, so the assignment below fills the cache. A failed load leaves the
    // slot null and is tried again next time. The map keeps the icon, and callers must not delete
    // it.
    QIcon*& slot = (*icons)[nIDResource];
    if (!slot) {
        QIcon icon = LoadResIcon(CResId(nIDResource));
        if (icon.isNull()) return nullptr;
        slot = new QIcon(icon);
    }
    return slot;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    CString filter, defaultExt;
    auto addFilter = [&](CDocTemplate* tmpl) {
        CString name, ext;
        if (tmpl->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
            tmpl->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            // The extension brings its own dot: the name "Text (*.txt)" with ".txt" gives "Text
            // (*.txt)|*.txt|". Templates lacking either string add nothing.
            filter += name + "|*" + ext + "|";
            // The first usable template sets the default extension, without its dot.
            if (defaultExt.IsEmpty()) defaultExt = ext.GetLength() && ext[0] == '.' ? ext.Mid(1) : ext;
        }
    };
    if (pTemplate) {
        addFilter(pTemplate);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos) addFilter(GetNextDocTemplate(pos));
    }
    CString all;
    if (!AfxLoadString(AFX_IDS_ALLFILTER, all)) all = "All Files (*.*)";
    // The double bar ends the filter list.
    filter += all + "|*.*||";
    CFileDialog dialog(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : defaultExt.c_str(),
                       fileName.IsEmpty() ? nullptr : fileName.c_str(), lFlags, filter, m_pMainWnd);
    CString title;
    if (AfxLoadString(nIDSTitle, title)) dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = FromQString(QDir::currentPath());
    if (dialog.DoModal() != IDOK) return FALSE;
    // Changed only after OK, so a cancel leaves the caller's name as it was.
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew() {
    std::vector<CDocTemplate*> templates;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) templates.push_back(GetNextDocTemplate(pos));
    if (templates.empty()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    CDocTemplate* tmpl = templates.front();
    if (templates.size() > 1) {
        CNewTypeDlg dialog(templates);
        if (dialog.DoModal() != IDOK || !dialog.m_selected) return;
        tmpl = dialog.m_selected;
    }
    // A null path asks the template for a new, empty document.
    tmpl->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    // An id below the first one wraps around in the unsigned subtraction and becomes negative as
    // an int, which the range test below catches.
    int index = int(nID - ID_FILE_MRU_FILE1);
    if (!m_pRecentFileList || index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
    // A copy, because opening the file can reorder the list.
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    // A file that cannot be opened leaves the list.
    if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList) pCmdUI->Enable(FALSE);
    else m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnAppExit() {
    // Sends a close instead of destroying the window, so the window's own close handling takes
    // part.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// Does nothing before a Qt application exists and installs only once in the process, so repeated
// calls are harmless.
void AfxInstallMessageHooks() {
    static bool installed = false;
    QCoreApplication* qapp = QCoreApplication::instance();
    if (installed || !qapp) return;
    installed = true;
    // Owned by the Qt application, which ends it.
    auto* filter = new CInputFilter;
    filter->setParent(qapp);
    qapp->installEventFilter(filter);
    // The dispatcher emits this signal just before it waits for events, which is the moment for
    // idle work.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qapp, [] { RunIdleIfPending(); });
}

void AfxRunIdle() {
    CWinApp* app = AfxGetApp();
    if (!app || g_inIdle) return;
    g_inIdle = true;
    // Bounded: a program whose OnIdle always has more to do gets another turn at the next wait.
    for (LONG count = 0; count < 16 && app->OnIdle(count); ++count) {}
    g_inIdle = false;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    // The application object must have been constructed before this is called.
    if (!app) return -1;
    // Static because QApplication keeps a reference to the count, which must stay valid as long as
    // it lives.
    static int s_argc = 0;
    std::unique_ptr<QApplication> qapp;
    // A Qt application that already exists is used and not deleted here.
    if (!QCoreApplication::instance()) {
        s_argc = argc;
        qapp = std::make_unique<QApplication>(s_argc, argv);
    }
    // Comes after the Qt application is made, since its constructor can take the locale from the
    // environment; numbers then keep a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // The end of the main window ends the program, through PostQuitMessage, and not the closing of
    // the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);
    static CQtMessageService qtMessages;
    if (!GetMessageService()) SetMessageService(&qtMessages);
    app->m_args.clear();
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i) app->m_args.emplace_back(argv[i]);
    int code;
    if (!app->InitApplication() || !app->InitInstance()) {
        // ExitInstance runs after a failed start as well, so the exit code comes from it on both
        // ways.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    // While the Qt application is there, whoever made it.
    app->ReleaseWindowObjects();
    return code;
}
