// CScrollView: a view over a logical area larger than its window, with the window's scroll bars
// shown as the area needs them. OnPrepareDC moves the viewport origin by the scroll position (or
// centres an area smaller than the window when m_bCenter is set); scrolling moves the window's
// image and paints the uncovered strip at once. Scroll codes of OnScroll carry the horizontal code
// in the low byte and the vertical one in the high byte, 0xFF for none.
#pragma once

#include "platform/ui/view.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const CSize sizeDefault;

    // MM_TEXT only; a page of 0 is a tenth of the total, a line of 0 a tenth of the page.
    void SetScrollSizes(int nMapMode, CSize sizeTotal, const CSize& sizePage = sizeDefault,
                        const CSize& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const { return GetDeviceScrollPosition(); }
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(CPoint pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, CSize& sizeTotal, CSize& sizePage, CSize& sizeLine) const;

    // FALSE when nothing can scroll that way; with bDoScroll the view scrolls and repaints.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    void OnPrepareDC(CDC* pDC, void* pInfo = nullptr) override;

    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    BOOL m_bCenter = FALSE;

protected:
    CScrollView() = default;
    void UpdateBars();
    void ScrollToDevicePosition(CPoint ptDev);

    int m_nMapMode = 0;
    CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
    bool m_bInsideUpdate = false;
};
