// CGraphWnd: a curve editor over CWSplinParms. The curves are given in the graph's pixels: x runs
// 0..width-1 from the left, y 0..height-1 from the bottom. Each curve is drawn in its colour; the
// active one shows its points and is the one edited, in place:
// - a press on a point drags it (the first and the last point keep their x);
// - a press on the active curve's line adds a point there and drags it;
// - a double click on an inner point, or dragging it out of the graph and releasing it there,
//   removes it (the first and the last point stay).
// The parent hears by WM_COMMAND with the control id in the low word and the code in the high word:
// GRAPHN_POINTER while the pointer moves over the graph (GetCurrentPoint tells where), GRAPHN_CHANGED
// after each change of a curve. The control is a template item of class GRAPHWND_CLASS, subclassed
// by the object.
#pragma once

#include <vector>

#include "platform/ui/wnd.h"

class CWSplinParms;

inline constexpr const char* GRAPHWND_CLASS = "CalderineGraph";

enum : UINT {
    GRAPHN_POINTER = 1,
    GRAPHN_CHANGED = 2,
};

class CGraphWnd : public CWnd {
public:
    CGraphWnd();

    // Makes the template's class known to the dialog builder; each call after the first does nothing.
    static void RegisterClass();
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // The curves and their colours are not owned and must outlive their use by the graph; active is
    // the index of the curve that is edited (none when it is outside 0..count-1).
    void SetSplins(CWSplinParms* curves, const COLORREF* colours, int count, int active);
    int GetActive() const { return m_active; }

    // The graph place under the pointer at the last move, or of the point being dragged.
    void GetCurrentPoint(int& x, int& y) const {
        x = m_current.x;
        y = m_current.y;
    }
    int GetGraphWidth() const;
    int GetGraphHeight() const;
    // Client pixels of a graph place and back (held within the graph).
    CPoint GraphToClient(int x, int y) const;
    CPoint ClientToGraph(CPoint client) const;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    CWSplinParms* ActiveCurve() const;
    // The index of the active curve's point within reach of the client point, or -1.
    int HitPoint(CPoint client) const;
    bool OnActiveLine(CPoint client) const;
    bool IsInside(CPoint client) const;
    void DragTo(CPoint client);
    void Notify(UINT code);

    CWSplinParms* m_curves = nullptr;
    std::vector<COLORREF> m_colours;
    int m_count = 0;
    int m_active = -1;
    int m_dragging = -1;
    CPoint m_current{0, 0};
};
