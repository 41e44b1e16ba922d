/*
 * Puts a frame window inside a QMdiSubWindow of the MDI frame's area. Create settles which MDI
 * frame it belongs to, CreateFrameHost builds the sub-window around the frame's host widget, and
 * DestroyWindow takes it down again. Requests to become active go up to the MDI frame, and the
 * outcome comes back as WM_MDIACTIVATE, which updates the title and tells the view. Most methods
 * do nothing while there is no sub-window or no MDI frame.
 */
#include "platform/ui/mdi_child_wnd.h"

#include "platform/base/res_chain.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_host.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_host.h"

#include <QMdiSubWindow>

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() {
    // wParam is the window losing activation and lParam the one gaining it. Both windows get the
    // same message, so each compares lParam with its own handle to learn which side it is on.
    MapMessage(WM_MDIACTIVATE, [this](WPARAM w, LPARAM l) {
        auto* activated = reinterpret_cast<QWidget*>(l);
        OnMDIActivate(activated == GetSafeHwnd(), FromHandle(activated), FromHandle(reinterpret_cast<QWidget*>(w)));
        return LRESULT(0);
    });
}

CMDIChildWnd::~CMDIChildWnd() = default;

// Derived from the host's parent on each call rather than stored, so it is null before creation
// and after the host is gone.
QMdiSubWindow* CMDIChildWnd::GetSubWindow() const {
    return GetSafeHwnd() ? qobject_cast<QMdiSubWindow*>(GetSafeHwnd()->parentWidget()) : nullptr;
}

BOOL CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // Must be set before the base class creates the window, because CreateFrameHost takes the MDI
    // area from it.
    m_pMDIFrame = pParentWnd ? pParentWnd : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!m_pMDIFrame || !m_pMDIFrame->GetMdiArea()) {
        // No member may be touched after this call, as it is the last notice in a window's life.
        PostNcDestroy();
        return FALSE;
    }
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, m_pMDIFrame, nullptr, 0, pContext);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full, title;
    if (AfxLoadString(nIDResource, full)) {
        // The document name: the second part of the string.
        int first = full.Find('\n');
        // For "Main\nDoc\nFile" the breaks are at 4 and 8, so Mid(5, 3) gives "Doc". With one
        // break the rest of the string is taken; with none the title stays empty.
        if (first >= 0) {
            int second = full.Find('\n', first + 1);
            title = second < 0 ? full.Mid(first + 1) : full.Mid(first + 1, second - first - 1);
        }
    }
    // A parent that is no MDI frame becomes null in the cast, and Create then tries the main
    // window.
    if (!Create(nullptr, title, dwDefaultStyle | WS_CHILD, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext))
        return FALSE;
    if (HACCEL accel = LoadAccelerators(CResId(nIDResource))) m_hAccelTable = accel;
    return TRUE;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

QMainWindow* CMDIChildWnd::CreateFrameHost(CREATESTRUCT& cs) {
    QMdiArea* area = m_pMDIFrame ? m_pMDIFrame->GetMdiArea() : nullptr;
    if (!area) return nullptr;
    auto* sub = new QMdiSubWindow;
    MarkInternalWidget(sub);
    // Closing must not delete the sub-window; DestroyWindow does that.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* host = new CFrameHost(nullptr, true);
    sub->setWidget(host);
    area->addSubWindow(sub);
    // Position and width must both be given, else the size is three quarters of the viewport, at
    // least 200 × 150: a viewport of 1000 × 600 gives 750 × 450, one of 240 × 160 gives 200 × 150.
    if (cs.x != CW_USEDEFAULT && cs.cx != CW_USEDEFAULT) {
        sub->setGeometry(cs.x, cs.y, std::max(cs.cx, 1), std::max(cs.cy, 1));
    } else {
        QSize size = area->viewport()->size();
        sub->resize(std::max(size.width() * 3 / 4, 200), std::max(size.height() * 3 / 4, 150));
    }
    sub->hide();
    return host;
}

// The creation context travels in lpCreateParams. Only a CMultiDocTemplate in it supplies a menu
// and accelerators.
int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (auto* tmpl = context ? dynamic_cast<CMultiDocTemplate*>(context->m_pNewDocTemplate) : nullptr)
        SetHandles(tmpl->m_hMenuShared, tmpl->m_hAccelTable);
    return 0;
}

// The menu is replaced even by null, but a null table leaves the present accelerators in place.
void CMDIChildWnd::SetHandles(CMenu* hMenu, HACCEL hAccel) {
    m_hMenuShared = hMenu;
    if (hAccel) m_hAccelTable = hAccel;
}

BOOL CMDIChildWnd::DestroyWindow() {
    // Both are fetched into locals first, since no member can be read after the base call. As
    // QPointers they turn null if the widgets go with the frame.
    QPointer<QMdiSubWindow> sub = GetSubWindow();
    QPointer<QMdiArea> area = m_pMDIFrame ? m_pMDIFrame->GetMdiArea() : nullptr;
    // This object is gone once the frame is destroyed.
    BOOL result = CFrameWnd::DestroyWindow();
    if (sub) {
        // The MDI frame hears at once that another child (or none) is active.
        sub->hide();
        if (area) area->removeSubWindow(sub);
        // removeSubWindow does not delete. Deleting later lets a call made from one of the
        // sub-window's own events return into it.
        sub->deleteLater();
    }
    return result;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub || !m_pMDIFrame) return;
    // With -1 a new child opens maximized when the active one is, or when its own style asks for
    // it.
    if (nCmdShow == -1) {
        BOOL maximized = FALSE;
        m_pMDIFrame->MDIGetActive(&maximized);
        nCmdShow = (maximized || (GetStyle() & WS_MAXIMIZE)) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    if (GetSafeHwnd()) GetSafeHwnd()->show();
    switch (nCmdShow) {
    case SW_HIDE: sub->hide(); return;
    case SW_SHOWMAXIMIZED: sub->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: sub->showMinimized(); break;
    case SW_RESTORE: sub->showNormal(); break;
    default:
        // Showing only a hidden sub-window leaves one that is already maximized or minimized as it
        // is.
        if (sub->isHidden()) sub->show();
        break;
    }
    m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (QMdiSubWindow* sub = GetSubWindow()) sub->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    if (QMdiSubWindow* sub = GetSubWindow()) sub->showNormal();
}

// The MDI frame's title is refreshed even if this child keeps its own caption fixed. A numbered
// window adds its number, so window 2 of "Report" reads "Report:2".
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (m_pMDIFrame) m_pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle) return;
    CDocument* doc = GetActiveDocument();
    CString text = doc ? doc->GetTitle() : m_strTitle;
    if (m_nWindow > 0) text += FormatString(":%d", m_nWindow);
    if (GetWindowText() != text) SetWindowText(text);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // A child's accelerators are translated for its MDI frame, which routes them back here.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_pMDIFrame) {
        HACCEL accel = GetDefaultAccelerator();
        return accel && ::TranslateAccelerator(m_pMDIFrame->GetSafeHwnd(), accel, pMsg);
    }
    // FALSE lets the MDI frame go on to its own accelerator table.
    return FALSE;
}

CWnd* CMDIChildWnd::GetMessageBar() { return m_pMDIFrame ? m_pMDIFrame->GetMessageBar() : nullptr; }

// Runs for the child losing activation as well as for the one gaining it; bActivate tells the view
// which.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
    if (m_pMDIFrame) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
    if (CView* view = GetActiveView()) view->OnActivateView(bActivate, view, view);
}
