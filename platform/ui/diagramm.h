// CDiagramm: a diagram control over integer coordinates (in the xy chromaticity diagram, thousandths
// of x and y): axes with a scale, for the chromaticity kind the spectral locus, and points joined by
// lines. A point with a marker bitmap shows it centred on its place; a movable point can be dragged
// with the left button, which tells the point (CDiagPoint::OnMoved) each new place. The control is a
// template item of class DIAGRAMM_CLASS, subclassed by the object.
#pragma once

#include <vector>

#include "platform/ui/wnd.h"

class CBitmap;

inline constexpr const char* DIAGRAMM_CLASS = "CalderineDiagram";

enum : int {
    DIAGRAMM_PLAIN = 0,
    DIAGRAMM_CHROMATICITY = 1,  // CIE 1931 xy: the spectral locus and the purple line
};

class CDiagPoint {
public:
    virtual ~CDiagPoint() = default;

    void SetPos(int x, int y) {
        m_x = x;
        m_y = y;
    }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    // Not owned; null draws no marker.
    void SetBitmap(CBitmap* bitmap) { m_bitmap = bitmap; }
    CBitmap* GetBitmap() const { return m_bitmap; }
    void SetMovable(bool movable) { m_movable = movable; }
    bool IsMovable() const { return m_movable; }

    // A drag put the point at (x, y).
    virtual void OnMoved(int x, int y) {
        (void)x;
        (void)y;
    }

private:
    int m_x = 0;
    int m_y = 0;
    int m_id = 0;
    CBitmap* m_bitmap = nullptr;
    bool m_movable = false;
};

class CDiagramm : public CWnd {
public:
    // Both axes from 0 to range, each in divisions steps of the scale.
    CDiagramm(int range, int divisions, int kind);
    CDiagramm(int xRange, int xDivisions, int yRange, int yDivisions, int kind);

    static void RegisterClass();
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // Points are not owned and must outlive the diagram's use of them; a line joins two added points.
    void AddPoint(CDiagPoint* point);
    void AddLine(CDiagPoint* from, CDiagPoint* to);
    void RemoveAll();
    int GetPointCount() const { return int(m_points.size()); }

    // Client pixels of a diagram place and back (rounded, held within the axes' ranges).
    CPoint DiagramToClient(int x, int y) const;
    CPoint ClientToDiagram(CPoint client) const;
    CRect GetPlotRect() const;
    // The movable point whose place is nearest to the client point, within a few pixels; or null.
    CDiagPoint* HitTest(CPoint client) const;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    void DrawAxes(CDC& dc, const CRect& plot);
    void DrawLocus(CDC& dc);
    void DrawPoints(CDC& dc);

    int m_xRange;
    int m_xDivisions;
    int m_yRange;
    int m_yDivisions;
    int m_kind;
    std::vector<CDiagPoint*> m_points;
    std::vector<std::pair<CDiagPoint*, CDiagPoint*>> m_lines;
    CDiagPoint* m_dragging = nullptr;
};
