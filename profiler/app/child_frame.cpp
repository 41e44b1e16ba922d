#include "profiler/app/child_frame.h"

#include "platform/ui/mdi_frame_wnd.h"
#include "profiler/app/start_wnd.h"

#include <QMdiSubWindow>

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= kStyleMask;
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The masked style: the sub-window has no title bar or border either.
    if (QMdiSubWindow* sub = GetSubWindow()) sub->setWindowFlags(Qt::FramelessWindowHint);
    if (CWnd* client = GetMdiClient()) client->SendMessage(WM_START_HIDE_CONTROLS);
    return 0;
}

void CChildFrame::OnDestroy() {
    // Posted: the start window shows its controls once this frame is gone.
    if (CWnd* client = GetMdiClient()) client->PostMessage(WM_START_SHOW_CONTROLS);
    CMDIChildWnd::OnDestroy();
}

CWnd* CChildFrame::GetMdiClient() const {
    CMDIFrameWnd* frame = GetMDIFrame();
    QMdiArea* area = frame ? frame->GetMdiArea() : nullptr;
    return area ? CWnd::FromHandlePermanent(area) : nullptr;
}
