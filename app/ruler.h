// CRuler: a bar along the top (horizontal) or the left (vertical) edge of a job window that shows
// a scale in the current unit: labelled major ticks, minor ticks, the unit's name (horizontal
// ruler, right-aligned) and a one-pixel marker that follows the mouse. The view tells it where the
// document starts and ends on the screen (SetBoundary) and which values those ends have (SetRange).
// The marker is inverted with a pattern outside paint, so drawing it twice removes it; a paint
// draws it again at its place.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi_objects.h"

class CRuler : public CControlBar {
    DECLARE_DYNAMIC(CRuler)
public:
    enum : int { HORIZONTAL = 0, VERTICAL = 1 };
    static constexpr DWORD kHorizontalStyle = 0x2A00;   // CBRS_TOP | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM
    static constexpr DWORD kVerticalStyle = 0x1600;     // CBRS_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT
    static constexpr COLORREF kTickArea = 0xE0E0E0;

    explicit CRuler(int orientation = HORIZONTAL);
    ~CRuler() override;

    BOOL Create(CWnd* parent, UINT id, int orientation);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* pDC) override;

    // Screen pixels along the ruler's axis.
    void SetBoundary(int screenStart, int screenEnd, BOOL redraw);
    void SetRange(double from, double to, BOOL redraw);
    // Shows the marker at a screen pixel, or removes it (show FALSE or position -1). Ignored while
    // there is no scale.
    void SetMarker(int screenPosition, BOOL show);

    int GetOrientation() const { return m_orientation; }
    int GetThickness() const { return m_thickness; }
    int GetLabelStep() const { return m_labelStep; }
    int GetInternalLeading() const { return m_internalLeading; }
    int GetBoundaryStart() const { return m_start; }
    int GetBoundaryEnd() const { return m_end; }
    double GetScale() const { return m_scale; }
    // Client pixel of the marker, -1 none.
    int GetMarker() const { return m_marker; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    void Measure();
    void Rescale();
    int ToClient(int screen) const;
    void InvertMarker(CDC* dc, int position);
    void DrawScale(CDC* dc, const CRect& client);
    void DrawUnitName(CDC* dc, const CRect& client);
    CRect TickArea(const CRect& client) const;

    int m_orientation;
    CFont m_font;
    CBitmap m_markerBitmap;
    CBrush m_markerBrush;
    int m_start = 0, m_end = 0;
    int m_marker = -1;
    double m_from = 0, m_to = 0;
    double m_scale = 0;
    int m_thickness = 0;
    int m_labelStep = 0;
    int m_internalLeading = 0;
};
