/*
 * Turns the view's screen positions and value range into a scale and paints it. SetBoundary and
 * SetRange each store their half and recompute m_scale, so they can come in either order; without
 * a positive scale neither ticks nor marker are drawn. OnCreate measures the font once, and layout
 * and painting use those sizes. The marker is also drawn outside a paint, by inversion, so
 * m_marker must match what is on the screen.
 */
#include "app/ruler.h"

#include "app/ruler_scale.h"
#include "platform/ui/dc.h"
#include "platform/ui/sys_colors.h"
#include "resources/qvui7/job_view_ids.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CRuler, CControlBar)

CRuler::CRuler(int orientation) : m_orientation(orientation) {}

CRuler::~CRuler() = default;

BOOL CRuler::Create(CWnd* parent, UINT id, int orientation) {
    // Set before the window is created, because OnCreate runs inside that call and chooses the
    // marker bitmap and the measurements by orientation.
    m_orientation = orientation;
    const DWORD style = WS_CHILD | WS_VISIBLE | (orientation == VERTICAL ? kVerticalStyle : kHorizontalStyle);
    return CWnd::Create(nullptr, nullptr, style, CRect(), parent, id);
}

int CRuler::OnCreate(LPCREATESTRUCT lpcs) {
    if (CControlBar::OnCreate(lpcs) == -1) return -1;
    if (m_markerBitmap.LoadBitmap(m_orientation == VERTICAL ? IDB_RULER_MARKER_V : IDB_RULER_MARKER_H))
        m_markerBrush.CreatePatternBrush(&m_markerBitmap);
    else
        m_markerBrush.CreateSolidBrush(RGB(255, 255, 255));   // without the bundle's pattern: plain inversion
    m_font.CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Small Fonts");
    Measure();
    return 0;
}

void CRuler::Measure() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Vertical labels are stacked one character per line, so a step is the ascent. Horizontal ones
    // take a width midway between the average and the widest character: 5 and 11 give 8.
    m_labelStep = m_orientation == VERTICAL ? tm.tmAscent : (tm.tmAveCharWidth + tm.tmMaxCharWidth) / 2;
    m_internalLeading = tm.tmInternalLeading;
    m_thickness = RulerThickness(m_labelStep, tm.tmAscent, tm.tmInternalLeading);
}

CSize CRuler::CalcFixedLayout(BOOL, BOOL) {
    // Only the thickness is a real measure; 32767 asks for all the length the frame can give.
    return m_orientation == VERTICAL ? CSize(m_thickness, 32767) : CSize(32767, m_thickness);
}

int CRuler::ToClient(int screen) const {
    CPoint p = m_orientation == VERTICAL ? CPoint(0, screen) : CPoint(screen, 0);
    ScreenToClient(&p);
    return m_orientation == VERTICAL ? p.y : p.x;
}

void CRuler::Rescale() { m_scale = RulerUnitsPerPixel(m_from, m_to, m_start, m_end); }

void CRuler::SetBoundary(int screenStart, int screenEnd, BOOL redraw) {
    // Kept in client pixels, converted with the window's position at this moment.
    m_start = ToClient(screenStart);
    m_end = ToClient(screenEnd);
    Rescale();
    if (redraw) Invalidate();
}

void CRuler::SetRange(double from, double to, BOOL redraw) {
    m_from = from;
    m_to = to;
    Rescale();
    if (redraw) Invalidate();
}

void CRuler::InvertMarker(CDC* dc, int position) {
    CBrush* old = dc->SelectObject(&m_markerBrush);
    // The fixed origin puts the pattern on the same pixels in each call. Without it a second
    // inversion might not undo the first.
    const CPoint org = dc->SetBrushOrg(2, 2);
    if (m_orientation == VERTICAL) dc->PatBlt(2, position, m_thickness - 4, 1, PATINVERT);
    else dc->PatBlt(position, 2, 1, m_thickness - 4, PATINVERT);
    dc->SetBrushOrg(org);
    dc->SelectObject(old);
}

void CRuler::SetMarker(int screenPosition, BOOL show) {
    // Written as a negation so that a scale that is not a number is turned away too.
    if (!(m_scale > 0) || !GetSafeHwnd()) return;
    CClientDC dc(this);
    if (show && screenPosition != -1) {
        const int position = ToClient(screenPosition);
        // At an unchanged pixel the line is already there, and inverting it again would remove it.
        // Otherwise the old line is inverted away before the new one is drawn.
        if (position == m_marker) return;
        if (m_marker != -1) InvertMarker(&dc, m_marker);
        InvertMarker(&dc, position);
        m_marker = position;
    } else if (m_marker != -1) {
        InvertMarker(&dc, m_marker);
        m_marker = -1;
    }
}

CRect CRuler::TickArea(const CRect& client) const {
    if (m_orientation == VERTICAL) return CRect(2, m_start - 1, m_thickness - 2, m_end + 1);
    // The start is held back to the client height, which keeps ticks out of the corner box: with
    // height 20, an m_start of 5 gives 20 and one of 60 gives 59. The far edge of a rectangle is
    // excluded, so the + 1 takes in a tick at m_end.
    return CRect(std::max(m_start - 1, client.Height()), 2, m_end + 1, m_thickness - 2);
}

void CRuler::DrawScale(CDC* dc, const CRect& client) {
    const CRulerScale scale = ComputeRulerScale(m_from, m_to, m_scale, m_start, m_labelStep);
    if (scale.major <= 0) return;
    const CRect area = TickArea(client);
    // The RestoreDC at the end undoes the clipping, colours and selected objects together, and
    // takes the local pen out of the DC before it is destroyed.
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&area, kTickArea);
    dc->IntersectClipRect(&area);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SelectObject(&m_font);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    dc->SelectObject(&pen);
    const int across = m_thickness - 3;
    for (const CRulerTick& tick : scale.ticks) {
        const int top = RulerTickTop(m_thickness, tick.length);
        if (m_orientation == VERTICAL) {
            dc->MoveTo(top, tick.pixel);
            dc->LineTo(across, tick.pixel);
        } else {
            dc->MoveTo(tick.pixel, top);
            dc->LineTo(tick.pixel, across);
        }
        // Length 8 marks a major tick; the shorter minor ticks carry no label.
        if (tick.length != 8) continue;
        char label[32];
        const int n = std::snprintf(label, sizeof label, "%ld", tick.label);
        if (m_orientation == VERTICAL) {
            // Each character goes one step further down, so 120 reads as 1, 2, 0 from top to
            // bottom. Subtracting the internal leading removes the blank space above the glyphs.
            for (int i = 0; i < n; ++i)
                dc->TextOut(3, tick.pixel - m_internalLeading + 2 + i * m_labelStep, label + i, 1);
        } else {
            dc->TextOut(tick.pixel + 1, 3 - m_internalLeading, label, n);
        }
    }
    dc->RestoreDC(saved);
}

void CRuler::DrawUnitName(CDC* dc, const CRect& client) {
    const CString name = GetWindowText();
    if (name.IsEmpty()) return;
    const int saved = dc->SaveDC();
    dc->SelectObject(&m_font);
    const int width = dc->GetTextExtent(name).cx;
    CRect box(client.right - width - 3, 3, client.right, m_thickness - 3);
    CRect clear;
    // Clears only the part of the name's box that lies on the tick area, so that ticks and labels
    // do not show through the name. The rest already has the bar's background.
    if (m_scale > 0 && clear.IntersectRect(box, TickArea(client))) dc->FillSolidRect(&clear, kTickArea);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(client.right - 2, 3 - m_internalLeading, name);
    dc->RestoreDC(saved);
}

void CRuler::DoPaint(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, GetSysColorBrush(COLOR_BTNFACE));
    if (m_scale > 0) DrawScale(pDC, client);
    if (m_orientation == HORIZONTAL) {
        CRect corner(0, 0, m_thickness, m_thickness);
        corner.DeflateRect(2, 2);
        pDC->DrawEdge(&corner, EDGE_ETCHED, BF_RECT);
        DrawUnitName(pDC, client);
    }
    // The background has wiped the marker, so one inversion brings it back. It comes last, over
    // the finished picture; without it the next SetMarker would draw a line where it means to
    // remove one.
    if (m_marker != -1 && m_scale > 0) InvertMarker(pDC, m_marker);
}
