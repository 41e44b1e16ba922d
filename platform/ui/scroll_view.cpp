/*
 * Shows a document larger than its window by shifting the drawing origin with the scroll bars.
 * SetScrollSizes and OnSize lead to UpdateBars, which decides which bars are needed and sets their
 * ranges. Bar messages go through OnScroll to OnScrollBy, which the mouse wheel calls directly; it
 * limits the move, sets the positions and scrolls the window. OnPrepareDC then reads those
 * positions to place the origin, so the bars themselves hold the scroll state.
 */
#include "platform/ui/scroll_view.h"

#include "platform/ui/dc.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/wnd_host.h"

#include <climits>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CSize CScrollView::sizeDefault(0, 0);

void CScrollView::SetScrollSizes(int nMapMode, CSize sizeTotal, const CSize& sizePage, const CSize& sizeLine) {
    const int oldMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // The total is taken over as device pixels whatever the mapping mode.
    m_totalDev = sizeTotal;
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // A zero page becomes a tenth of the total and a zero line a tenth of the page: a total of
    // 1000 gives 100 and 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (GetSafeHwnd()) {
        UpdateBars();
        if (oldMode != m_nMapMode) Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, CSize& sizeTotal, CSize& sizePage, CSize& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToDevicePosition(CPoint ptDev) {
    int xOrig = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, ptDev.x);
    int yOrig = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, ptDev.y);
    // The positions are read back, so the window moves by what the bars accepted and not by what
    // was asked.
    ScrollWindow(xOrig - GetScrollPos(SB_HORZ), yOrig - GetScrollPos(SB_VERT));
}

void CScrollView::ScrollToPosition(CPoint pt) {
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    // std::max keeps the upper bound from falling below 0, where std::clamp would be undefined.
    pt.x = std::clamp(pt.x, 0, std::max(xMax, 0));
    pt.y = std::clamp(pt.y, 0, std::max(yMax, 0));
    ScrollToDevicePosition(pt);
}

void CScrollView::UpdateBars() {
    auto* host = qobject_cast<CWndHost*>(GetSafeHwnd());
    // The flag stops a nested call, which can come through OnSize while the bars are being changed
    // here.
    if (m_bInsideUpdate || !host || m_nMapMode == 0) return;
    m_bInsideUpdate = true;
    // The client size without any scroll bar, and the room the bars take.
    const CSize bars(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    CSize client(host->width(), host->height());
    // A window no larger than the bars gets none; one with no area keeps its bars as they are.
    if (client.cx <= bars.cx || client.cy <= bars.cy) {
        if (client.cx > 0 && client.cy > 0) {
            EnableScrollBarCtrl(SB_HORZ, FALSE);
            EnableScrollBarCtrl(SB_VERT, FALSE);
        }
        m_bInsideUpdate = false;
        return;
    }
    // A bar takes room from the other axis and can make the second bar necessary. With 16-pixel
    // bars, a client of 200 x 100 and a total of 190 x 150, the range starts as (-10, 50). The
    // vertical bar makes it (6, 50), so the horizontal bar is needed too and the range ends as (6,
    // 66).
    CSize range = m_totalDev - client;
    CPoint move = GetDeviceScrollPosition();
    bool needH = range.cx > 0;
    if (!needH) move.x = 0;
    else range.cy += bars.cy;
    bool needV = range.cy > 0;
    if (!needV) move.y = 0;
    else range.cx += bars.cx;
    if (needV && !needH && range.cx > 0) {
        needH = true;
        range.cy += bars.cy;
    }
    if (range.cx > 0 && move.x >= range.cx) move.x = range.cx;
    if (range.cy > 0 && move.y >= range.cy) move.y = range.cy;
    if (needH) client.cy -= bars.cy;
    if (needV) client.cx -= bars.cx;

    EnableScrollBarCtrl(SB_HORZ, needH);
    EnableScrollBarCtrl(SB_VERT, needV);
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_RANGE;
    if (needH) {
        info.nPage = UINT(client.cx);
        // With a page set, the highest position is nMax - nPage + 1. In the example above the
        // height gives 149 - 84 + 1 = 66, the computed range.
        info.nMax = m_totalDev.cx - 1;
        SetScrollInfo(SB_HORZ, &info);
    }
    if (needV) {
        info.nPage = UINT(client.cy);
        info.nMax = m_totalDev.cy - 1;
        SetScrollInfo(SB_VERT, &info);
    }
    ScrollToDevicePosition(move);
    m_bInsideUpdate = false;
}

void CScrollView::OnPrepareDC(CDC* pDC, void* pInfo) {
    // The origin moves against the scroll position: scrolled down by 30, the content starts at y =
    // -30. Centring replaces this on an axis where the content is smaller: 100 in a width of 300
    // starts at 100.
    CPoint origin = -GetDeviceScrollPosition();
    if (m_bCenter) {
        CRect rect;
        GetClientRect(&rect);
        if (m_totalDev.cx < rect.Width()) origin.x = (rect.Width() - m_totalDev.cx) / 2;
        if (m_totalDev.cy < rect.Height()) origin.y = (rect.Height() - m_totalDev.cy) / 2;
    }
    pDC->SetViewportOrg(origin);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    auto step = [](UINT code, int pos, int line, int page, UINT thumb) {
        switch (code) {
        case SB_TOP: return 0;
        // Just a value beyond the end, which OnScrollBy cuts to the limit; half of INT_MAX leaves
        // room for the sums on the way.
        case SB_BOTTOM: return INT_MAX / 2;
        case SB_LINEUP: return pos - line;
        case SB_LINEDOWN: return pos + line;
        case SB_PAGEUP: return pos - page;
        case SB_PAGEDOWN: return pos + page;
        case SB_THUMBTRACK: return int(thumb);
        default: return pos;
        }
    };
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    // The low byte of the code steers the horizontal axis and the high byte the vertical one. The
    // handlers below put 0xFF in the other byte, which reaches the default case and leaves that
    // position alone.
    int x = step(LOBYTE(nScrollCode), xOrig, m_lineDev.cx, m_pageDev.cx, nPos);
    int y = step(HIBYTE(nScrollCode), yOrig, m_lineDev.cy, m_pageDev.cy, nPos);
    BOOL result = OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
    if (result && bDoScroll) UpdateWindow();
    return result;
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    // No scrolling along an axis without its scroll bar.
    DWORD style = GetStyle();
    if (!(style & WS_VSCROLL)) sizeScroll.cy = 0;
    if (!(style & WS_HSCROLL)) sizeScroll.cx = 0;
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    int x = std::clamp(xOrig + sizeScroll.cx, 0, std::max(GetScrollLimit(SB_HORZ), 0));
    int y = std::clamp(yOrig + sizeScroll.cy, 0, std::max(GetScrollLimit(SB_VERT), 0));
    // Already at the limit, or no bar on the axis: FALSE tells the caller that nothing moves. With
    // bDoScroll FALSE the function just answers whether it would.
    if (x == xOrig && y == yOrig) return FALSE;
    if (bDoScroll) {
        // The positions are set first, so that the strip painted at once is drawn at the new origin.
        if (x != xOrig) SetScrollPos(SB_HORZ, x);
        if (y != yOrig) SetScrollPos(SB_VERT, y);
        ScrollWindow(-(x - xOrig), -(y - yOrig));
    }
    return TRUE;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    // Messages from a separate scroll bar control are not about the view's own bars.
    if (pScrollBar) return;
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    if (pScrollBar) return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Three lines a notch, as the desktop's default.
    int lines = -zDelta * 3 / 120;
    if (lines == 0) return FALSE;
    BOOL vertical = (GetStyle() & WS_VSCROLL) != 0;
    // Without a vertical bar the wheel moves the view sideways.
    CSize by = vertical ? CSize(0, lines * m_lineDev.cy) : CSize(lines * m_lineDev.cx, 0);
    BOOL result = OnScrollBy(by, TRUE);
    if (result) UpdateWindow();
    return result;
}
