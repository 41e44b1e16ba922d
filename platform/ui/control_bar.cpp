/*
 * Supplies what bars share: a size taken from the Qt size hint, style changes that make the parent
 * frame lay itself out again, painting through DoPaint, and command updates at idle. The idle
 * message mapped in the constructor reaches the derived bar's OnUpdateCmdUI only while the bar is
 * visible.
 */
#include "platform/ui/control_bar.h"

#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() {
    MapMessage(WM_IDLEUPDATECMDUI, [this](WPARAM w, LPARAM l) { return OnIdleUpdateCmdUI(w, l); });
}

CControlBar::~CControlBar() = default;

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    QWidget* w = GetSafeHwnd();
    QSize hint = w ? w->sizeHint() : QSize();
    CSize size(hint.width() > 0 ? hint.width() : 0, hint.height() > 0 ? hint.height() : 0);
    // A 24 high bar stretched horizontally answers 32767 x 24; the caller has to cut the long side
    // to the edge.
    if (bStretch) {
        if (bHorz) size.cx = 32767;
        else size.cy = 32767;
    }
    return size;
}

void CControlBar::DoPaint(CDC*) {}

void CControlBar::SetBarStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsVisible() const { return GetSafeHwnd() && !GetSafeHwnd()->isHidden(); }

CFrameWnd* CControlBar::GetDockingFrame() const { return GetParentFrame(); }

int CControlBar::OnCreate(LPCREATESTRUCT cs) {
    // A style set before creation wins over the one in the create structure.
    if (cs && !m_dwStyle) m_dwStyle = cs->style & CBRS_ALL;
    return CWnd::OnCreate(cs);
}

void CControlBar::OnPaint() {
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CControlBar::PostNcDestroy() {
    // Must stay the last act, as the object is gone afterwards.
    if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsVisible()) return 0;
    CWnd* owner = GetOwner();
    auto* target = owner && owner->IsFrameWnd() ? static_cast<CFrameWnd*>(owner) : GetParentFrame();
    if (target) OnUpdateCmdUI(target, BOOL(wParam));
    return 0;
}
