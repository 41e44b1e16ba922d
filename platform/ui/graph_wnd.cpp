/*
 * Draws curves over a grid and turns mouse input into edits of the active one. OnPaint evaluates
 * each curve at every pixel column and maps the results through GraphToClient; the mouse handlers
 * go back through ClientToGraph, so the two must stay inverses inside the client area. A press
 * sets m_dragging, DragTo moves that point, and -1 means no drag. Edits go straight into the
 * caller's curve objects, followed by a repaint and a notification.
 */
#include "platform/ui/graph_wnd.h"

#include <algorithm>
#include <cmath>

#include "platform/base/w_splin_parms.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/input_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"

namespace {

constexpr int kHitRadius = 4;
constexpr int kGridDivisions = 4;
constexpr COLORREF kGridColour = 0xD8D8D8;

}  // namespace

CGraphWnd::CGraphWnd() { RegisterClass(); }

void CGraphWnd::RegisterClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterControlClass(GRAPHWND_CLASS, [](const CDlgItemTemplate& item, QWidget* parent) {
        // CS_DBLCLKS asks for double-click messages, which OnLButtonDblClk needs in order to
        // remove points.
        return static_cast<QWidget*>(new CWndHost(parent, item.style, CS_DBLCLKS, COLOR_WINDOW + 1));
    });
}

BOOL CGraphWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
    // Curves may have been set before the window existed, when SetSplins skips its repaint, so one
    // is asked for here.
    Invalidate();
    return TRUE;
}

void CGraphWnd::SetSplins(CWSplinParms* curves, const COLORREF* colours, int count, int active) {
    m_curves = curves;
    m_count = curves ? std::max(count, 0) : 0;
    // The colours are copied while the curves stay a bare pointer; null colours copy nothing, and
    // the resize then makes each curve black.
    m_colours.assign(colours, colours + (colours ? m_count : 0));
    m_colours.resize(size_t(m_count), RGB(0, 0, 0));
    m_active = active >= 0 && active < m_count ? active : -1;
    m_dragging = -1;
    if (IsWindow()) Invalidate();
}

int CGraphWnd::GetGraphWidth() const {
    CRect client;
    GetClientRect(&client);
    return std::max(client.Width(), 1);
}

int CGraphWnd::GetGraphHeight() const {
    CRect client;
    GetClientRect(&client);
    return std::max(client.Height(), 1);
}

// Flips y: with a height of 100, graph y 0 is client row 99 and graph y 99 is row 0.
CPoint CGraphWnd::GraphToClient(int x, int y) const { return CPoint(x, GetGraphHeight() - 1 - y); }

CPoint CGraphWnd::ClientToGraph(CPoint client) const {
    // Width and height are at least 1, so the upper bounds never fall below 0, which std::clamp
    // requires.
    return CPoint(std::clamp(client.x, 0, GetGraphWidth() - 1), std::clamp(GetGraphHeight() - 1 - client.y, 0, GetGraphHeight() - 1));
}

CWSplinParms* CGraphWnd::ActiveCurve() const { return m_active >= 0 ? &m_curves[m_active] : nullptr; }

bool CGraphWnd::IsInside(CPoint client) const {
    return client.x >= 0 && client.y >= 0 && client.x < GetGraphWidth() && client.y < GetGraphHeight();
}

int CGraphWnd::HitPoint(CPoint client) const {
    const CWSplinParms* curve = ActiveCurve();
    if (!curve) return -1;
    int best = -1;
    // Squared distances avoid a root. The start value 17 with a strict comparison accepts up to
    // 16: an offset of (4, 0) hits, (3, 3) gives 18 and misses. On a tie the lower index wins.
    long bestDistance = long(kHitRadius) * kHitRadius + 1;
    for (int i = 0; i < curve->GetCount(); ++i) {
        int x, y;
        curve->GetPoint(i, &x, &y);
        const CPoint at = GraphToClient(x, y);
        const long dx = at.x - client.x, dy = at.y - client.y, d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool CGraphWnd::OnActiveLine(CPoint client) const {
    const CWSplinParms* curve = ActiveCurve();
    if (!curve || !IsInside(client)) return false;
    const CPoint place = ClientToGraph(client);
    // The distance is measured vertically, so a steep stretch of the curve has a narrower reach
    // from the side.
    return std::abs(curve->Evaluate(place.x) - place.y) <= kHitRadius;
}

void CGraphWnd::Notify(UINT code) {
    if (QWidget* w = GetSafeHwnd()) NotifyParent(w, int(code));
}

void CGraphWnd::OnPaint() {
    CPaintDC dc(this);
    const int width = GetGraphWidth(), height = GetGraphHeight();
    CRect client(0, 0, width, height);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CPen grid(PS_SOLID, 1, kGridColour);
    CPen* old = dc.SelectObject(&grid);
    for (int i = 1; i < kGridDivisions; ++i) {
        const int x = (width - 1) * i / kGridDivisions, y = (height - 1) * i / kGridDivisions;
        dc.MoveTo(x, 0);
        dc.LineTo(x, height);
        dc.MoveTo(0, y);
        dc.LineTo(width, y);
    }
    dc.MoveTo(GraphToClient(0, 0));
    dc.LineTo(GraphToClient(width - 1, height - 1));
    // The active curve last, so that it lies on top.
    std::vector<CPoint> line(static_cast<size_t>(width));
    for (int n = 0; n < m_count; ++n) {
        // Starts just after the active curve and wraps round: with 3 curves and curve 1 active the
        // order is 2, 0, 1.
        const int c = m_active < 0 ? n : (m_active + 1 + n) % m_count;
        const CWSplinParms& curve = m_curves[c];
        for (int x = 0; x < width; ++x) {
            const int y = std::clamp(int(std::lround(curve.Evaluate(x))), 0, height - 1);
            line[size_t(x)] = GraphToClient(x, y);
        }
        CPen pen(PS_SOLID, 1, m_colours[size_t(c)]);
        dc.SelectObject(&pen);
        dc.Polyline(line.data(), width);
        dc.SelectObject(&grid);
    }
    dc.SelectObject(old);
    if (const CWSplinParms* curve = ActiveCurve()) {
        const COLORREF colour = m_colours[size_t(m_active)];
        for (int i = 0; i < curve->GetCount(); ++i) {
            int x, y;
            curve->GetPoint(i, &x, &y);
            const CPoint at = GraphToClient(x, y);
            dc.FillSolidRect(at.x - 2, at.y - 2, 5, 5, colour);
        }
    }
}

void CGraphWnd::OnLButtonDown(UINT, CPoint point) {
    CWSplinParms* curve = ActiveCurve();
    if (!curve) return;
    m_dragging = HitPoint(point);
    // An existing point goes before the line: a press within reach of one drags it rather than
    // adding another.
    if (m_dragging < 0 && OnActiveLine(point)) {
        const CPoint place = ClientToGraph(point);
        m_dragging = curve->InsertPoint(place.x, place.y);
        Invalidate();
        Notify(GRAPHN_CHANGED);
    }
    if (m_dragging >= 0) SetCapture();
}

void CGraphWnd::OnLButtonDblClk(UINT, CPoint point) {
    CWSplinParms* curve = ActiveCurve();
    if (!curve) return;
    const int index = HitPoint(point);
    if (index <= 0 || index >= curve->GetCount() - 1) return;
    curve->RemovePoint(index);
    m_dragging = -1;
    Invalidate();
    Notify(GRAPHN_CHANGED);
}

void CGraphWnd::DragTo(CPoint client) {
    CWSplinParms* curve = ActiveCurve();
    if (!curve || m_dragging < 0 || m_dragging >= curve->GetCount()) return;
    const CPoint place = ClientToGraph(client);
    int x, y;
    curve->GetPoint(m_dragging, &x, &y);
    const bool end = m_dragging == 0 || m_dragging == curve->GetCount() - 1;
    curve->SetPoint(m_dragging, end ? x : place.x, place.y);
    int newX, newY;
    // The stored place is read back because it may differ from the one asked for; m_current
    // reports it, and a move that changed nothing sends no GRAPHN_CHANGED.
    curve->GetPoint(m_dragging, &newX, &newY);
    m_current = CPoint(newX, newY);
    if (newX == x && newY == y) return;
    Invalidate();
    Notify(GRAPHN_CHANGED);
}

void CGraphWnd::OnMouseMove(UINT, CPoint point) {
    if (m_dragging >= 0) {
        DragTo(point);
    } else {
        if (!IsInside(point)) return;
        m_current = ClientToGraph(point);
    }
    // A drag goes on outside the graph, with its place held to the border, but GRAPHN_POINTER is
    // not sent from there.
    if (IsInside(point)) Notify(GRAPHN_POINTER);
}

void CGraphWnd::OnLButtonUp(UINT, CPoint point) {
    if (m_dragging < 0) return;
    if (IsInside(point)) DragTo(point);
    const int index = m_dragging;
    // Cleared before the capture is released, since that can call OnCaptureChanged; the local copy
    // still tells which point to remove.
    m_dragging = -1;
    if (GetCapture() == this) ReleaseCapture();
    CWSplinParms* curve = ActiveCurve();
    if (!curve || IsInside(point) || index <= 0 || index >= curve->GetCount() - 1) return;
    curve->RemovePoint(index);
    Invalidate();
    Notify(GRAPHN_CHANGED);
}

// Losing the capture ends the drag and leaves the point where the last move put it.
void CGraphWnd::OnCaptureChanged(CWnd*) { m_dragging = -1; }
