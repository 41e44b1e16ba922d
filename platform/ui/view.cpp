/*
 * Ties a view window to its document and its frame. Creation attaches the view to the document
 * given in the creation context, destruction of the window clears it as the frame's active view,
 * and the destructor detaches it from the document. Painting hands one paint DC to OnPrepareDC and
 * then to OnDraw.
 */
#include "platform/ui/view.h"

#include "platform/ui/dc.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"

#include <QApplication>

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() {
    MapMessage(WM_INITIALUPDATE, [this](WPARAM, LPARAM) {
        OnInitialUpdate();
        return LRESULT(0);
    });
}

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

// A view must therefore be made with new, and no member may be touched after this call.
void CView::PostNcDestroy() { delete this; }

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // A missing, empty or "AfxWnd" class name is replaced by a class that takes double clicks and
    // redraws on resizing; other names stay.
    if (!cs.lpszClass || !*cs.lpszClass || std::string(cs.lpszClass) == "AfxWnd")
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, COLOR_WINDOW + 1);
    return TRUE;
}

BOOL CView::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                   CWnd* pParentWnd, UINT nID, void* pContext) {
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // Done before the base class handles the message, so that the frame keeps no pointer to a view
    // that is going.
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnActivateView(BOOL bActivate, CView*, CView*) {
    if (bActivate) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (result == 3 || result == 4) return result;  // no activation asked for
    if (CFrameWnd* frame = GetParentFrame()) {
        QWidget* focus = QApplication::focusWidget();
        // The view is active already but the focus lies outside it and its children, so the
        // activation is called directly, which by default takes the focus back.
        if (frame->GetActiveView() == this && focus != GetSafeHwnd() && !(focus && GetSafeHwnd()->isAncestorOf(focus)))
            OnActivateView(TRUE, this, this);
        else
            frame->SetActiveView(this);
    }
    return result;
}
