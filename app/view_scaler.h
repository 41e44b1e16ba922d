// CViewLayout: the mapping between layout coordinates (pixels of one sheet at the layout resolution,
// with a sheet index) and view coordinates (logical pixels of the job view, sheets stacked from the
// top). CViewScaler is its implementation: 300 view pixels per inch of the job divided by a zoom
// divisor that moves in powers of two, never so fine that the view's extent reaches 32767 pixels.
//
// Every product and quotient is taken in floating point and truncated toward zero. A layout with a
// resolution of 0, or a sheet pitch of 0 (sheet height 0, or too small for one view pixel), maps
// every view point to no sheet (index -1) instead of dividing by zero.
#pragma once

#include "platform/base/geometry.h"

class CScrollView;

class CViewLayout {
public:
    explicit CViewLayout(CScrollView* view) : m_view(view) {}
    virtual ~CViewLayout() = default;
    CViewLayout(const CViewLayout&) = delete;
    CViewLayout& operator=(const CViewLayout&) = delete;

    // Stores the layout and recalculates when one of the four values changed; otherwise only the
    // scroll sizes are refreshed (the client size may have changed).
    void SetLayout(int sheetWidth, int sheetHeight, int sheetCount, double resolution);
    // The view rectangle of the whole sheet.
    CRect GetSheetRect(int sheet) const;

    virtual CSize LayoutToViewSize(CSize size) const = 0;
    virtual CRect LayoutToViewRect(int sheet, const CRect& rect) const = 0;
    virtual CPoint LayoutToViewPoint(int sheet, CPoint point) const = 0;
    virtual CSize ViewToLayoutSize(CSize size) const = 0;
    // These return the sheet index: the sheet of the rectangle's top (its bottom is taken on that
    // sheet too), count for the gap rows below the last sheet, -1 when there is no sheet pitch.
    // Callers clamp y to 0 or more: the index truncates toward zero, so y = -1 gives sheet 0.
    virtual int ViewToLayoutRect(const CRect& view, CRect* layout) const = 0;
    virtual int ViewToLayoutPoint(CPoint view, CPoint* layout) const = 0;
    virtual void Recalc() = 0;
    virtual void UpdateScrollSizes() = 0;

    int GetSheetWidth() const { return m_sheetWidth; }
    int GetSheetHeight() const { return m_sheetHeight; }
    int GetSheetCount() const { return m_sheetCount; }
    double GetResolution() const { return m_resolution; }

protected:
    CScrollView* m_view;
    int m_sheetWidth = 0;
    int m_sheetHeight = 0;
    int m_sheetCount = 0;
    double m_resolution = 0;
};

class CViewScaler : public CViewLayout {
public:
    static constexpr int kViewDpi = 300;
    static constexpr int kExtentLimit = 32767;
    static constexpr int kMaxDivisor = 100;

    explicit CViewScaler(CScrollView* view) : CViewLayout(view) {}

    CSize LayoutToViewSize(CSize size) const override;
    CRect LayoutToViewRect(int sheet, const CRect& rect) const override;
    CPoint LayoutToViewPoint(int sheet, CPoint point) const override;
    CSize ViewToLayoutSize(CSize size) const override;
    int ViewToLayoutRect(const CRect& view, CRect* layout) const override;
    int ViewToLayoutPoint(CPoint view, CPoint* layout) const override;
    void Recalc() override;
    // The view's scroll sizes: the total view size, a page of the client size and the framework's
    // line (a tenth of the page).
    void UpdateScrollSizes() override;

    // FALSE when the divisor would fall below the minimum (or rise above 100).
    bool ZoomIn();
    bool ZoomOut();

    int GetDivisor() const { return m_divisor; }
    int GetMinDivisor() const { return m_minDivisor; }
    double GetScale() const { return m_scale; }
    int GetSheetPitch() const { return m_pitch; }
    // Width and height of all sheets stacked, in view pixels.
    CSize GetTotalSize() const;

private:
    int ToView(int value) const;
    int ToLayout(int value) const;
    int SheetIndex(int y) const;

    int m_divisor = 1;
    int m_minDivisor = 1;
    double m_scale = 0;
    int m_pitch = 0;
};
