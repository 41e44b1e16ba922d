/*
 * Runs the MDI area that fills the main frame and keeps menu, title and command routing in step
 * with the active child. When Qt reports another sub-window, OnSubWindowActivated tells the old
 * and the new child, then picks the menu and title. Commands and keys are offered to the active
 * child before this frame. The active child is looked up in the area each time through
 * MDIGetActive; only the last one announced is remembered, to recognize a real change.
 */
#include "platform/ui/mdi_frame_wnd.h"

#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_host.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/menu.h"

#include <QMdiSubWindow>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

namespace {

// The sub-window's inner widget is the child frame's host, which leads to its object. Null when
// there is no sub-window or its window is no CMDIChildWnd.
CMDIChildWnd* ChildOf(QMdiSubWindow* sub) {
    return sub ? dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(sub->widget())) : nullptr;
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() {
    // The range takes in cascade and both tile commands, which OnMDIWindowCmd tells apart by id.
    // ID_WINDOW_NEW has its own handler but shares the update handler.
    MapCommandEx(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, [this](UINT id) { return OnMDIWindowCmd(id); });
    MapUpdateCommandUIRange(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, [this](CCmdUI* ui) { OnUpdateMDIWindowCmd(ui); });
    MapCommand(ID_WINDOW_NEW, CN_COMMAND, [this] { OnWindowNew(); });
    MapUpdateCommandUI(ID_WINDOW_NEW, [this](CCmdUI* ui) { OnUpdateMDIWindowCmd(ui); });
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

// Fails before the frame has a widget to hold the area, and when there is a client already, so a
// frame gets at most one.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    QWidget* parent = GetChildParentWidget();
    if (!parent || m_hWndMDIClient) return FALSE;
    auto* area = new CMdiClientArea(parent);
    SetCtrlId(area, int(AFX_IDW_PANE_FIRST));
    SetWinStyle(area, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    m_hWndMDIClient = area;
    // The frame object may go before its widgets do: it is looked up, not captured.
    QPointer<QWidget> frameWidget = GetSafeHwnd();
    // With the area as context object the connection ends when the area is destroyed.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [frameWidget] {
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frameWidget))) frame->OnSubWindowActivated();
    });
    area->show();
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // currentSubWindow still names the child while a window outside the area is active, when
    // activeSubWindow would give null. Menu, title and commands therefore keep their child.
    QMdiSubWindow* sub = m_hWndMDIClient ? m_hWndMDIClient->currentSubWindow() : nullptr;
    CMDIChildWnd* child = ChildOf(sub);
    if (pbMaximized) *pbMaximized = child && sub->isMaximized();
    return child;
}

// Ignores windows that are no MDI child or have no sub-window yet. The change is announced by the
// area's signal, which leads to OnSubWindowActivated.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (child && child->GetSubWindow() && m_hWndMDIClient) m_hWndMDIClient->setActiveSubWindow(child->GetSubWindow());
}

void CMDIFrameWnd::MDINext() {
    if (m_hWndMDIClient) m_hWndMDIClient->activateNextSubWindow();
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd); child && child->GetSubWindow()) child->GetSubWindow()->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd); child && child->GetSubWindow()) child->GetSubWindow()->showNormal();
}

void CMDIFrameWnd::MDICascade() {
    if (m_hWndMDIClient) m_hWndMDIClient->cascadeSubWindows();
}

// The argument is ignored, so horizontal and vertical tiling give the same arrangement.
void CMDIFrameWnd::MDITile(int) {
    if (m_hWndMDIClient) m_hWndMDIClient->tileSubWindows();
}

// Falls back to this frame, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child frame (its view and document first) before this frame.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // The child comes first, so where both accelerator tables hold the same key, the child's wins.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return m_hAccelTable && ::TranslateAccelerator(GetSafeHwnd(), m_hAccelTable, pMsg);
    return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // A child that is not maximized shows its own caption, so the document's name is enough here.
    // Otherwise the child's caption is used: for window 2 of "Report" the frame passes "Report" at
    // normal size and "Report:2" when maximized. With no child or an empty caption it passes null.
    if (bAddToTitle && child && !maximized && doc) {
        UpdateFrameTitleForDocument(doc->GetTitle());
    } else {
        CString childTitle = child ? child->GetWindowText() : CString();
        UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : childTitle.c_str());
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(CMenu* hMenuAlt) {
    CMDIChildWnd* child = MDIGetActive();
    // A menu given by the caller wins, then the active child's shared menu, then the default,
    // which also serves when no child is left.
    CMenu* menu = hMenuAlt ? hMenuAlt : (child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault);
    if (GetMenu() != menu) SetMenu(menu);
}

void CMDIFrameWnd::OnSubWindowActivated() {
    if (!m_hWndMDIClient) return;
    QMdiSubWindow* current = m_hWndMDIClient->currentSubWindow();
    // Qt also signals when the area merely loses or regains activation. The current sub-window is
    // then the same and no child must hear of it.
    if (current == m_lastActiveId) return;
    CMDIChildWnd* old = ChildOf(m_lastActive);
    CMDIChildWnd* now = ChildOf(current);
    // Stored before any message is sent, so a handler that leads back here with the same current
    // sub-window returns at the comparison above.
    m_lastActive = current;
    m_lastActiveId = current;
    HWND oldWindow = old ? old->GetSafeHwnd() : nullptr;
    HWND newWindow = now ? now->GetSafeHwnd() : nullptr;
    // The old child hears first, and both get the same pair of handles. When the last child
    // closes, only the old side can be told.
    if (old) {
        old->SendMessage(WM_NCACTIVATE, FALSE);
        old->SendMessage(WM_MDIACTIVATE, WPARAM(oldWindow), LPARAM(newWindow));
    }
    if (now) {
        now->SendMessage(WM_NCACTIVATE, TRUE);
        now->SendMessage(WM_MDIACTIVATE, WPARAM(oldWindow), LPARAM(newWindow));
    }
    // Comes after the messages, so menu and title reflect what the children did in their handlers.
    OnUpdateFrameMenu();
    OnUpdateFrameTitle(TRUE);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT: MDITile(); return TRUE;
    case ID_WINDOW_ARRANGE: return TRUE;
    default: return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    // Also governs ID_WINDOW_NEW: it is enabled as soon as any sub-window exists, even one without
    // a document, and OnWindowNew then simply returns.
    pCmdUI->Enable(m_hWndMDIClient && !m_hWndMDIClient->subWindowList().isEmpty());
}

// Opens a second frame on the active child's document, using that child as the model.
// InitialUpdateFrame must follow the creation, since a new frame's views have not had their first
// update yet.
void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return;
    if (CFrameWnd* frame = tmpl->CreateNewFrame(doc, child)) tmpl->InitialUpdateFrame(frame, doc);
}
