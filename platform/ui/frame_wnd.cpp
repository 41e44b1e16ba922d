/*
 * Runs a frame window over a Qt main window from creation to closing. LoadFrame gathers what one
 * resource id names and calls Create, which builds the host widget, attaches it and sends
 * WM_CREATE; OnCreate then makes the view and lays out the client area. The active view is the
 * shared state that command routing, focus, titles and closing start from. Prompts arrive as
 * WM_SETMESSAGESTRING and leave their id in two fields that the idle pass compares. Bars and the
 * pane are not kept in a list: they are found by walking the widget tree for a control id, so
 * those ids must stay unique within a frame.
 */
#include "platform/ui/frame_wnd.h"

#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/document.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/frame_host.h"
#include "platform/ui/input_service.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_host.h"
#include "platform/ui/wnd_link.h"

#include <QChildEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QStatusBar>
#include <QToolBar>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// ---- CWnd's frame questions ----

CFrameWnd* CWnd::GetParentFrame() const {
    // The walk starts at the parent, so a frame that asks gets the frame around it and not itself.
    // It gives up at a parent that has no window.
    for (CWnd* p = GetParent(); p; p = p->GetParent()) {
        if (p->IsFrameWnd()) return static_cast<CFrameWnd*>(p);
        if (!p->GetSafeHwnd()) break;
    }
    return nullptr;
}

// Climbs from frame to frame while the frame found is a child window, so a view in an MDI child
// ends at the main frame. A child frame with no frame above it is the answer itself, and null
// means there was no frame to start from.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (frame && (frame->GetStyle() & WS_CHILD)) {
        CFrameWnd* parent = frame->GetParentFrame();
        if (!parent) break;
        frame = parent;
    }
    return frame;
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() {
    // Setting and popping a prompt share one handler, because both carry the id of the string to
    // show in wParam.
    MapMessage(WM_SETMESSAGESTRING, [this](WPARAM w, LPARAM l) { return OnSetMessageString(w, l); });
    MapMessage(WM_POPMESSAGESTRING, [this](WPARAM w, LPARAM l) { return OnSetMessageString(w, l); });
    MapMessage(WM_IDLEUPDATECMDUI, [this](WPARAM w, LPARAM l) { return OnIdleUpdateCmdUI(w, l); });
    MapUpdateCommandUI(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    MapUpdateCommandUI(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    // The command ids are also the control ids of the bars, which is how OnBarCheck and
    // OnUpdateControlBarMenu find the bar that a menu item stands for.
    MapCommandEx(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, [this](UINT id) { return OnBarCheck(id); });
    MapUpdateCommandUIRange(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, [this](CCmdUI* ui) { OnUpdateKeyIndicator(ui); });
}

CFrameWnd::~CFrameWnd() = default;

QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(GetSafeHwnd()); }

// Children go into the client area of the host rather than the main window itself, because Layout
// places what is in there. A host of another kind takes its children directly.
QWidget* CFrameWnd::GetChildParentWidget() const {
    auto* host = qobject_cast<CFrameHost*>(GetSafeHwnd());
    return host ? static_cast<QWidget*>(host->Client()) : GetSafeHwnd();
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The structure is passed by reference, so a style changed here or in an override is the one
    // the window gets. Adding the document to the title puts its name in front by default.
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

QMainWindow* CFrameWnd::CreateFrameHost(CREATESTRUCT& cs) {
    QWidget* owner = cs.hwndParent ? cs.hwndParent->window() : nullptr;
    auto* host = new CFrameHost(owner, false);
    // A widget with a Qt parent is drawn inside it unless it has the window flag, so the flag is
    // what keeps an owned frame a window of its own.
    host->setWindowFlags(Qt::Window);
    // The default place is 24 pixels inside the work area at three quarters of its size: a work
    // area of 1920 by 1040 at the origin gives 1440 by 780 at (24, 24).
    if (cs.x == CW_USEDEFAULT) {
        CRect work = AfxGetMetrics().WorkArea();
        host->setGeometry(work.left + 24, work.top + 24, work.Width() * 3 / 4, work.Height() * 3 / 4);
    } else {
        host->setGeometry(cs.x, cs.y, std::max(cs.cx, 1), std::max(cs.cy, 1));
    }
    if (cs.style & WS_MAXIMIZE) host->setWindowState(Qt::WindowMaximized);
    return host;
}

// Once past the first check, every failure disposes of the frame: through PostNcDestroy while
// there is no host yet, through DestroyWindow afterwards. The frame must therefore come from new,
// and a caller must not touch it after FALSE. The menu is loaded before the widget exists, so a
// bad menu name leaves no window to take down.
BOOL CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                       CWnd* pParentWnd, const char* lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    // This refusal leaves the object alone, since it is already in use with a window.
    if (GetSafeHwnd()) return FALSE;
    std::unique_ptr<CMenu> menu;
    if (lpszMenuName) {
        menu = std::make_unique<CMenu>();
        if (!menu->LoadMenu(CResId(lpszMenuName))) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    CREATESTRUCT cs;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    // The marker for a default position stands in for the size too, as a width computed from it
    // would mean nothing.
    cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.Width();
    cs.cy = rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.Height();
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    cs.hMenu = menu.get();
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    QMainWindow* host = CreateFrameHost(cs);
    if (!host) {
        PostNcDestroy();
        return FALSE;
    }
    // Takes the style from the structure and not from dwStyle, so that changes made by
    // PreCreateWindow count.
    SetWinStyle(host, cs.style);
    host->setProperty("calderineExStyle", uint(cs.dwExStyle));
    WNDCLASS cls;
    if (cs.lpszClass && GetClassInfo(cs.lpszClass, &cls) && cls.hIcon) host->setWindowIcon(*cls.hIcon);
    Attach(host);
    if (cs.lpszName) SetWindowText(cs.lpszName);
    if (menu) {
        // The frame takes ownership before SetMenu hands out the plain pointer, so the menu lives
        // as long as the frame that shows it.
        m_ownedMenu = std::move(menu);
        SetMenu(m_ownedMenu.get());
    }
    if (cs.dwExStyle & WS_EX_ACCEPTFILES) DragAcceptFiles(TRUE);
    // The structure carries pContext to OnCreate and is on this stack frame, so handlers may read
    // it during the message but must not keep its address.
    if (SendMessage(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        // The frame deletes itself on the way.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// One id names the title string, menu, icon and accelerators. A missing string keeps the title set
// earlier and a missing icon is skipped, but the menu is required, because Create is given its
// name and fails if it cannot load it.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full;
    if (AfxLoadString(nIDResource, full)) {
        int nl = full.Find('\n');
        m_strTitle = nl < 0 ? full : full.Left(nl);
    }
    // Create assigns its window name to m_strTitle, so it is given a copy and not a pointer into
    // the string being overwritten.
    CString title = m_strTitle;
    QIcon icon = LoadResIcon(CResId(nIDResource));
    CString menuName = CResId(nIDResource).ToString();
    // After a failure the frame may have deleted itself, so no member may be used beyond this
    // return.
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext)) return FALSE;
    if (!icon.isNull()) GetSafeHwnd()->setWindowIcon(icon);
    // A borrowed pointer to the menu that m_ownedMenu holds; OnDestroy uses it to put the frame's
    // own menu back.
    m_hMenuDefault = m_ownedMenu.get();
    LoadAccelTable(CResId(nIDResource));
    // Without a context nobody else is expected to start the views, so it is done here. With one,
    // the caller that supplied it sends the initial update later, as InitialUpdateFrame does.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// A result of -1 makes Create destroy the window again.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpcs, context)) return -1;
    // Posted rather than sent, so the idle prompt is set after creation has finished, when a
    // status bar made by a derived OnCreate after this call exists as well.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

// A frame with no context or no view class is valid and simply has no view; failure means that a
// view was asked for and could not be made.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// The view is made from its runtime class and gets the pane id, by which InitialUpdateFrame finds
// it later. Its rectangle starts empty because the layout gives it its size.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A view that fails deletes itself in its PostNcDestroy.
        return nullptr;
    }
    return view;
}

// Rebuilds the bar from the frame's current CMenu. The bar shows the menu's own actions and not
// copies, so checks and enabling done through the CMenu appear at once. A child frame is left
// without a bar.
void CFrameWnd::SyncMenuBar() {
    QMainWindow* main = GetMainWindow();
    if (!main || (GetStyle() & WS_CHILD)) return;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    if (CMenu* menu = GetMenu(); menu && menu->GetSafeHmenu()) {
        menu->SetOwnerWindow(this);
        for (QAction* a : menu->GetSafeHmenu()->actions()) bar->addAction(a);
        bar->setVisible(true);
    } else {
        bar->setVisible(false);
    }
}

// The object ends with its window, which is why a frame must not live on the stack or be deleted a
// second time by its owner.
void CFrameWnd::PostNcDestroy() { delete this; }

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// The old view is told whatever bNotify says; the flag governs just the message to the new one.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old) return;
    // Cleared before the old view is told, so that a nested SetActiveView made from its handler
    // shows up as a pointer that is no longer null.
    m_pViewActive = nullptr;
    if (old) old->OnActivateView(FALSE, pViewNew, old);
    // The old view's answer may have made another view active: that one stays.
    if (m_pViewActive) return;
    // Set before the new view is told, so its handler already finds itself active.
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

namespace {

// Searches depth first and returns the first widget that has both the id and a permanent CWnd. A
// widget with the id but no CWnd does not end the search; its children are still looked through.
CWnd* DescendantWithId(QWidget* root, int id) {
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (GetCtrlId(w) == id)
            if (CWnd* wnd = CWnd::FromHandlePermanent(w)) return wnd;
        if (CWnd* found = DescendantWithId(w, id)) return found;
    }
    return nullptr;
}

}  // namespace

// Finishes a frame after its view exists. The view in the pane is adopted silently, the views get
// their initial update, the frame is shown, and only then is the view told that it is active, so
// its handler runs with its contents ready. A frame that already had an active view skips the
// adoption and these notices.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = nullptr;
    if (!GetActiveView() && GetSafeHwnd()) {
        view = dynamic_cast<CView*>(DescendantWithId(GetSafeHwnd(), int(AFX_IDW_PANE_FIRST)));
        if (view) SetActiveView(view, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (view) view->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            // The application's show command is meant for the first showing of the main window.
            // Resetting it to -1 leaves later calls to the choice in ActivateFrame.
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// With -1 a hidden frame is shown normally and a minimized one restored, while a visible one is
// just raised, so a maximized frame keeps its size.
void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic()) nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    if (GetSafeHwnd()) GetSafeHwnd()->raise();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    // Null stands for no document and leaves the bare frame title.
    UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().c_str() : nullptr);
}

// With title "Draw", document "Plan" and window number 2 the result is "Plan:2 - Draw" with the
// prefix style and "Draw - Plan:2" without it. A number of 0 or less is left out, and without a
// document the title is "Draw" alone.
void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName) {
    CString text;
    CString number = m_nWindow > 0 ? FormatString(":%d", m_nWindow) : CString();
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName) text = CString(lpszDocName) + number + " - ";
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName) text += CString(" - ") + lpszDocName + number;
    }
    if (GetWindowText() != text) SetWindowText(text);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (auto* host = qobject_cast<CFrameHost*>(GetSafeHwnd())) host->Client()->Layout();
}

// Keeps just the side bits. DockControlBar reads them when it is called, so docking has to be
// enabled before bars are docked.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

// Works for tool bars that have their Qt widget; other bars are ignored. An explicit dock bar id
// decides the side, otherwise the bar's own alignment bits do, and the top is the fallback.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, const CRect*) {
    auto* bar = dynamic_cast<CToolBar*>(pBar);
    QMainWindow* main = GetMainWindow();
    if (!bar || !main || !bar->GetQtToolBar()) return;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    if (nDockBarID == AFX_IDW_DOCKBAR_BOTTOM || (!nDockBarID && (align & CBRS_ALIGN_BOTTOM))) area = Qt::BottomToolBarArea;
    else if (nDockBarID == AFX_IDW_DOCKBAR_LEFT || (!nDockBarID && (align & CBRS_ALIGN_LEFT))) area = Qt::LeftToolBarArea;
    else if (nDockBarID == AFX_IDW_DOCKBAR_RIGHT || (!nDockBarID && (align & CBRS_ALIGN_RIGHT))) area = Qt::RightToolBarArea;
    QToolBar* tb = bar->GetQtToolBar();
    main->addToolBar(area, tb);
    // A side is open to the user if both the bar and the frame allow it: a bar for top and bottom
    // in a frame that allows top and left can go to the top alone.
    DWORD allowed = bar->m_dwDockStyle & m_dockStyle;
    Qt::ToolBarAreas areas;
    if (allowed & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (allowed & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (allowed & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (allowed & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    // With no side in common the bar is fixed where it was put, so its present area is named as
    // the allowed one.
    tb->setAllowedAreas(areas ? areas : Qt::ToolBarAreas(area));
    tb->setMovable(allowed != 0);
}

// Layout follows at once, whatever the delay argument says, because the pane has to take or give
// up the space of the bar.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    return GetSafeHwnd() ? dynamic_cast<CControlBar*>(DescendantWithId(GetSafeHwnd(), int(nID))) : nullptr;
}

namespace {

// Widgets that are windows of their own are passed over with all they contain, so bars inside a
// dialog owned by the frame are not taken for the frame's.
void CollectBars(QWidget* root, std::vector<CControlBar*>& out) {
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(w))) out.push_back(bar);
        CollectBars(w, out);
    }
}

}  // namespace

void CFrameWnd::SaveBarState(const char* lpszProfileName) const {
    CWinApp* app = AfxGetApp();
    QMainWindow* main = GetMainWindow();
    if (!app || !main || !lpszProfileName) return;
    // The state is binary, so it is stored as base64 text. The version number 1 must match the one
    // in LoadBarState, as Qt refuses a state saved under another.
    app->WriteProfileString(lpszProfileName, "Layout", main->saveState(1).toBase64().constData());
    std::vector<CControlBar*> bars;
    CollectBars(main, bars);
    for (CControlBar* bar : bars)
        app->WriteProfileInt(lpszProfileName, FormatString("Bar-%d", bar->GetDlgCtrlID()).c_str(), bar->IsVisible() ? 1 : 0);
}

// The bars must exist before this is called, since it creates none. Visibility is applied after
// Qt's own state, so the entry for each bar has the last word, and a bar without an entry stays as
// it is.
void CFrameWnd::LoadBarState(const char* lpszProfileName) {
    CWinApp* app = AfxGetApp();
    QMainWindow* main = GetMainWindow();
    if (!app || !main || !lpszProfileName) return;
    CString layout = app->GetProfileString(lpszProfileName, "Layout", "");
    if (!layout.IsEmpty()) main->restoreState(QByteArray::fromBase64(QByteArray(layout.c_str())), 1);
    std::vector<CControlBar*> bars;
    CollectBars(main, bars);
    for (CControlBar* bar : bars) {
        CString key = FormatString("Bar-%d", bar->GetDlgCtrlID());
        UINT visible = app->GetProfileInt(lpszProfileName, key.c_str(), bar->IsVisible() ? 1 : 0);
        bar->ShowWindow(visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    // Bars in the client area are not placed by Qt's restore, so they need a layout of their own.
    RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar() {
    return GetSafeHwnd() ? DescendantWithId(GetSafeHwnd(), int(AFX_IDW_STATUS_BAR)) : nullptr;
}

// A string "Open a file\nOpen" gives "Open a file". Id 0 or a missing string gives an empty
// message, not the previous one.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString full;
    rMessage.Empty();
    if (!nID || !AfxLoadString(nID, full)) return;
    int nl = full.Find('\n');
    rMessage = nl < 0 ? full : full.Left(nl);
}

void CFrameWnd::SetMessageText(const char* lpszText) {
    CWnd* bar = GetMessageBar();
    if (auto* status = dynamic_cast<CStatusBar*>(bar)) status->SetMessageText(lpszText);
    else if (bar) bar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    GetMessageString(nID, text);
    SetMessageText(text);
    // Both ids are set together so that the next idle pass finds nothing to do.
    m_nIDLastMessage = nID;
    m_nIDTracking = nID;
}

// Text in lParam wins over the id in wParam, and with both 0 the prompt is cleared. A message with
// text must be sent and not posted, as the pointer is read when the handler runs. The previous id
// is returned so the sender can restore it.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    UINT last = m_nIDLastMessage;
    CString text;
    if (lParam) text = reinterpret_cast<const char*>(lParam);
    else if (wParam) GetMessageString(UINT(wParam), text);
    SetMessageText(text.c_str());
    m_nIDLastMessage = UINT(wParam);
    m_nIDTracking = UINT(wParam);
    return LRESULT(last);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Acts when m_nIDTracking was changed on its own; the setters here keep the two ids equal.
    if (m_nIDTracking != m_nIDLastMessage) SetMessageText(m_nIDTracking);
    return 0;
}

// Modal states nest: the first one disables the frame, and the matching last EndModalState enables
// it again. An extra end is ignored and cannot take the count below 0.
void CFrameWnd::BeginModalState() {
    if (m_modalCount++ == 0 && GetSafeHwnd()) GetSafeHwnd()->setEnabled(false);
}

void CFrameWnd::EndModalState() {
    if (m_modalCount > 0 && --m_modalCount == 0 && GetSafeHwnd()) GetSafeHwnd()->setEnabled(true);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view (and with it its document) first, then the frame, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The frame's table replaces the document's and is not merged with it: a key missing from the
// frame's table is not looked up in the other.
HACCEL CFrameWnd::GetDefaultAccelerator() {
    if (m_hAccelTable) return m_hAccelTable;
    CDocument* doc = GetActiveDocument();
    return doc ? doc->GetDefaultAccelerator() : nullptr;
}

// The base class has the first say, then keyboard messages are tried as accelerators. TRUE means
// the message is used up.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL accel = GetDefaultAccelerator();
        return accel && ::TranslateAccelerator(GetSafeHwnd(), accel, pMsg);
    }
    return FALSE;
}

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The active document has answered already; the others are asked here.
        if (!doc && !app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed this window already.
        if (!app->m_pMainWnd) {
            // The application's pointer is tested instead of a member because this object may be
            // gone, and for the same reason nothing else may run after it.
            PostQuitMessage(0);
            return;
        }
    }
    if (doc && doc->m_bAutoDelete) {
        // Views of the document in this same frame do not count; a single view in another frame is
        // enough to keep the document open.
        bool otherFrame = false;
        for (CView* view : doc->GetViews())
            if (view->GetParentFrame() != this) otherFrame = true;
        if (!otherFrame) {
            // With no other frame left, closing the document takes over from here, so
            // DestroyWindow is not called as well.
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // Another menu may have been set meanwhile. The frame's own goes back before the base class
    // handles the destruction.
    if (m_hMenuDefault && GetMenu() != m_hMenuDefault) SetMenu(m_hMenuDefault);
    CWnd::OnDestroy();
}

// Runs the update handlers of a pop-up as it opens, one item at a time, by position and not by id,
// since handlers may change the menu under the loop.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pMenu) return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    // The parent is recorded just for a pop-up whose parent menu itself sits in a menu; one
    // directly under the root menu gets none.
    if (QMenu* q = pMenu->GetSafeHmenu())
        if (auto* parent = qobject_cast<QMenu*>(q->parent()); parent && qobject_cast<QMenu*>(parent->parent()))
            state.m_pParentMenu = CMenu::FromHandle(parent);
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(int(state.m_nIndex));
        // Id 0 is a separator, and -1 marks a pop-up, which has no command id of its own.
        if (state.m_nID == 0) continue;
        if (state.m_nID == UINT(-1)) {
            // A pop-up is routed for its first item, and never disabled for want of a handler.
            state.m_pSubMenu = pMenu->GetSubMenu(int(state.m_nIndex));
            if (!state.m_pSubMenu || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 || state.m_nID == UINT(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // An item without a handler is disabled if m_bAutoMenuEnable is set, except for ids
            // from 0xF000 up, which keep their state.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // Handlers may have taken items out or put items in.
        UINT count = pMenu->GetMenuItemCount();
        // If items went away, the index steps back by as many. With 10 items and three removed at
        // index 4 it becomes 1 and the loop goes on at 2, where the item that followed is now.
        // Items with the id just handled are skipped. Added items just raise the limit.
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - count);
            while (state.m_nIndex < count && pMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID) ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

// Flags of 0xFFFF mean the menu has closed, which brings back the idle prompt. Separators and
// pop-ups give 0, which clears the prompt, and a command shows its own string.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, void*) {
    UINT tracking;
    if (nFlags == 0xFFFF) tracking = AFX_IDS_IDLEMESSAGE;
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) tracking = 0;
    else tracking = nItemID;
    SendMessage(WM_SETMESSAGESTRING, tracking);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
    SetActiveWindow();
    UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    CWinApp* app = AfxGetApp();
    for (UINT i = 0; i < count && app; ++i) {
        // The length returned for a null buffer leaves out the terminator, hence the extra byte.
        std::vector<char> name(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, name.data(), UINT(name.size()));
        app->OpenDocumentFile(name.data());
    }
    // Releases the drop data after the last name is read, and also when there is no application to
    // open the files.
    DragFinish(hDropInfo);
}

// The frame keeps the focus itself just while it has no active view.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive) m_pViewActive->SetFocus();
    else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client size, so the layout is kept until it is restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar) return FALSE;
    // The visible bit of the bar's style decides, the same bit that OnUpdateControlBarMenu shows
    // as the check mark, so the two cannot disagree.
    ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    if (CControlBar* bar = GetControlBar(pCmdUI->m_nID)) {
        pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    // Without such a bar here, another target on the route may answer.
    pCmdUI->ContinueRouting();
}

// The low bit of the key state is the toggle, not whether the key is held down. Ids other than
// caps and num are read as scroll lock, which fits the range mapped in the constructor.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    pCmdUI->Enable((::GetKeyState(vk) & 1) != 0);
}
