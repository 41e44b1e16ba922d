/*
 * Draws a diagram with axes, grid, lines and bitmap points in a child control, and lets the user
 * drag its movable points. Positions are whole diagram units with y upwards; DiagramToClient and
 * ClientToDiagram convert them through a plot rectangle worked out afresh from the client area. A
 * drag runs from OnLButtonDown through OnMouseMove to OnLButtonUp or a loss of capture, with
 * m_dragging as its state. Points are held as bare pointers that nothing here deletes, so they
 * must stay alive until RemoveAll.
 */
#include "platform/ui/diagramm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/mfx_string.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/input_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"

namespace {

// Room for the scale's labels at the left and bottom, a small edge elsewhere.
constexpr int kLeftMargin = 30;
constexpr int kBottomMargin = 18;
constexpr int kEdge = 6;
constexpr int kHitRadius = 6;

// CIE 1931 2° chromaticities of the spectrum from 380 to 700 nm in steps of 10 nm.
constexpr double kLocus[][2] = {
    {0.1741, 0.0050}, {0.1738, 0.0049}, {0.1733, 0.0048}, {0.1726, 0.0048}, {0.1714, 0.0051}, {0.1689, 0.0069},
    {0.1644, 0.0109}, {0.1566, 0.0177}, {0.1440, 0.0297}, {0.1241, 0.0578}, {0.0913, 0.1327}, {0.0454, 0.2950},
    {0.0082, 0.5384}, {0.0139, 0.7502}, {0.0743, 0.8338}, {0.1547, 0.8059}, {0.2296, 0.7543}, {0.3016, 0.6923},
    {0.3731, 0.6245}, {0.4441, 0.5547}, {0.5125, 0.4866}, {0.5752, 0.4242}, {0.6270, 0.3725}, {0.6658, 0.3340},
    {0.6915, 0.3083}, {0.7079, 0.2920}, {0.7190, 0.2809}, {0.7260, 0.2740}, {0.7300, 0.2700}, {0.7320, 0.2680},
    {0.7334, 0.2666}, {0.7344, 0.2656}, {0.7347, 0.2653},
};

// Ranges and divisions are used as divisors, so zero and negative values become 1.
int Positive(int v) { return v > 0 ? v : 1; }

}  // namespace

CDiagramm::CDiagramm(int range, int divisions, int kind) : CDiagramm(range, divisions, range, divisions, kind) {}

CDiagramm::CDiagramm(int xRange, int xDivisions, int yRange, int yDivisions, int kind)
    : m_xRange(Positive(xRange)),
      m_xDivisions(Positive(xDivisions)),
      m_yRange(Positive(yRange)),
      m_yDivisions(Positive(yDivisions)),
      m_kind(kind) {
    RegisterClass();
}

void CDiagramm::RegisterClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterControlClass(DIAGRAMM_CLASS, [](const CDlgItemTemplate& item, QWidget* parent) {
        return static_cast<QWidget*>(new CWndHost(parent, item.style, 0, COLOR_WINDOW + 1));
    });
}

BOOL CDiagramm::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
    Invalidate();
    return TRUE;
}

// Null and repeated points are ignored. The order of adding is the drawing order.
void CDiagramm::AddPoint(CDiagPoint* point) {
    if (point && std::find(m_points.begin(), m_points.end(), point) == m_points.end()) m_points.push_back(point);
}

// The ends are not added to m_points: without AddPoint they get a line but no bitmap and cannot be
// dragged.
void CDiagramm::AddLine(CDiagPoint* from, CDiagPoint* to) {
    if (from && to) m_lines.emplace_back(from, to);
}

void CDiagramm::RemoveAll() {
    m_points.clear();
    m_lines.clear();
    // The caller may delete its points after this, so a drag in progress must not keep one.
    m_dragging = nullptr;
}

CRect CDiagramm::GetPlotRect() const {
    CRect client;
    GetClientRect(&client);
    CRect plot(client.left + kLeftMargin, client.top + kEdge, client.right - kEdge, client.bottom - kBottomMargin);
    // Keeps the plot at least one pixel each way, since ClientToDiagram divides by its width and
    // height.
    if (plot.right <= plot.left) plot.right = plot.left + 1;
    if (plot.bottom <= plot.top) plot.bottom = plot.top + 1;
    return plot;
}

// A 300 x 200 client gives a plot from (30, 6) to (294, 182); with an x range of 800, x = 400
// lands at 30 + 400 * 264 / 800 = 162. Values beyond the range are not clamped and fall outside
// the plot.
CPoint CDiagramm::DiagramToClient(int x, int y) const {
    const CRect plot = GetPlotRect();
    const double px = plot.left + double(x) * plot.Width() / m_xRange;
    const double py = plot.bottom - double(y) * plot.Height() / m_yRange;
    return CPoint(int(std::lround(px)), int(std::lround(py)));
}

// The clamp holds a point at the plot's edge when the pointer goes past it. Where a pixel spans
// several units, a drag moves in steps of that size.
CPoint CDiagramm::ClientToDiagram(CPoint client) const {
    const CRect plot = GetPlotRect();
    const long x = std::lround(double(client.x - plot.left) * m_xRange / plot.Width());
    const long y = std::lround(double(plot.bottom - client.y) * m_yRange / plot.Height());
    return CPoint(int(std::clamp<long>(x, 0, m_xRange)), int(std::clamp<long>(y, 0, m_yRange)));
}

CDiagPoint* CDiagramm::HitTest(CPoint client) const {
    CDiagPoint* best = nullptr;
    // Squared distances are compared, and the extra 1 lets exactly 6 pixels count: (6, 0) gives 36
    // and hits, (5, 4) gives 41 and misses. On a tie the point added first wins.
    long bestDistance = long(kHitRadius) * kHitRadius + 1;
    for (CDiagPoint* p : m_points) {
        if (!p->IsMovable()) continue;
        const CPoint at = DiagramToClient(p->GetX(), p->GetY());
        const long dx = at.x - client.x, dy = at.y - client.y, d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void CDiagramm::DrawAxes(CDC& dc, const CRect& plot) {
    CPen grid(PS_SOLID, 1, RGB(0xD8, 0xD8, 0xD8));
    CPen axis(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* old = dc.SelectObject(&grid);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // Chromaticities are labelled as fractions, other diagrams in their own units.
    const double unit = m_kind == DIAGRAMM_CHROMATICITY ? 0.001 : 1.0;
    const int decimals = m_kind == DIAGRAMM_CHROMATICITY ? 1 : 0;
    for (int i = 0; i <= m_xDivisions; ++i) {
        // Multiplying first, in 64 bits, avoids overflow and makes the last line fall exactly on
        // the range: 1000 in 3 divisions gives 0, 333, 666, 1000.
        const int v = int((long long)m_xRange * i / m_xDivisions);
        const CPoint at = DiagramToClient(v, 0);
        dc.MoveTo(at.x, plot.top);
        dc.LineTo(at.x, plot.bottom);
        CRect label(at.x - 20, plot.bottom + 2, at.x + 20, plot.bottom + kBottomMargin);
        dc.DrawText(CMfxString::Print(v * unit, decimals), &label, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    for (int i = 0; i <= m_yDivisions; ++i) {
        const int v = int((long long)m_yRange * i / m_yDivisions);
        const CPoint at = DiagramToClient(0, v);
        dc.MoveTo(plot.left, at.y);
        dc.LineTo(plot.right, at.y);
        CRect label(0, at.y - 8, plot.left - 3, at.y + 8);
        dc.DrawText(CMfxString::Print(v * unit, decimals), &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    // Drawn after the grid to cover its lines at zero. LineTo leaves out its last point, so the
    // corner is drawn by the second line's start.
    dc.SelectObject(&axis);
    dc.MoveTo(plot.left, plot.top);
    dc.LineTo(plot.left, plot.bottom);
    dc.LineTo(plot.right, plot.bottom);
    dc.SelectObject(old);
}

// The table is scaled to thousandths, so 0.7347 becomes 735; a chromaticity diagram's ranges must
// use the same unit.
void CDiagramm::DrawLocus(CDC& dc) {
    constexpr int n = int(sizeof(kLocus) / sizeof(kLocus[0]));
    CPoint points[n + 1];
    for (int i = 0; i < n; ++i)
        points[i] = DiagramToClient(int(std::lround(kLocus[i][0] * 1000)), int(std::lround(kLocus[i][1] * 1000)));
    // Closes the outline with a straight line from the red end back to the violet one.
    points[n] = points[0];
    CPen pen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    CPen* old = dc.SelectObject(&pen);
    dc.Polyline(points, n + 1);
    dc.SelectObject(old);
}

void CDiagramm::DrawPoints(CDC& dc) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* old = dc.SelectObject(&pen);
    // Lines come first so that the bitmaps cover their ends.
    for (const auto& [from, to] : m_lines) {
        dc.MoveTo(DiagramToClient(from->GetX(), from->GetY()));
        dc.LineTo(DiagramToClient(to->GetX(), to->GetY()));
    }
    dc.SelectObject(old);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    for (CDiagPoint* p : m_points) {
        CBitmap* bitmap = p->GetBitmap();
        if (!bitmap || !bitmap->GetSafeHandle()) continue;
        const CSize size = bitmap->GetSize();
        const CPoint at = DiagramToClient(p->GetX(), p->GetY());
        CBitmap* previous = memory.SelectObject(bitmap);
        // Centres the bitmap on the point: one 7 pixels wide at x = 100 covers 97 to 103.
        dc.BitBlt(at.x - size.cx / 2, at.y - size.cy / 2, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(previous);
    }
}

void CDiagramm::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    const CRect plot = GetPlotRect();
    DrawAxes(dc, plot);
    if (m_kind == DIAGRAMM_CHROMATICITY) DrawLocus(dc);
    DrawPoints(dc);
}

void CDiagramm::OnLButtonDown(UINT, CPoint point) {
    m_dragging = HitTest(point);
    // Capture keeps the moves coming when the pointer leaves the control.
    if (m_dragging) SetCapture();
}

void CDiagramm::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) return;
    const CPoint place = ClientToDiagram(point);
    // Moves within the same diagram unit cause neither a repaint nor a call of OnMoved.
    if (place.x == m_dragging->GetX() && place.y == m_dragging->GetY()) return;
    m_dragging->SetPos(place.x, place.y);
    Invalidate();
    m_dragging->OnMoved(place.x, place.y);
}

void CDiagramm::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_dragging) return;
    // Takes in the release position before the drag ends.
    OnMouseMove(nFlags, point);
    m_dragging = nullptr;
    if (GetCapture() == this) ReleaseCapture();
}

// The point stays where the last move put it.
void CDiagramm::OnCaptureChanged(CWnd*) { m_dragging = nullptr; }
