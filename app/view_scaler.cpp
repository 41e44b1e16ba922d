/*
 * Converts between sheet pixels and view pixels with one scale factor and a fixed vertical pitch
 * per sheet. Recalc derives both from the layout and the zoom divisor, and the conversions only
 * read them, so it must run after each change of either; SetLayout and the zoom methods see to
 * that.
 */
#include "app/view_scaler.h"

#include "platform/ui/dc.h"
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// (int)value, saturated at the ends of int (and 0 for NaN) so that no cast is undefined.
int Trunc(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

}  // namespace

void CViewLayout::SetLayout(int sheetWidth, int sheetHeight, int sheetCount, double resolution) {
    if (sheetWidth == m_sheetWidth && sheetHeight == m_sheetHeight && sheetCount == m_sheetCount &&
        resolution == m_resolution) {
        UpdateScrollSizes();
        return;
    }
    m_sheetWidth = sheetWidth;
    m_sheetHeight = sheetHeight;
    m_sheetCount = sheetCount;
    m_resolution = resolution;
    Recalc();
}

CRect CViewLayout::GetSheetRect(int sheet) const {
    return LayoutToViewRect(sheet, CRect(0, 0, m_sheetWidth, m_sheetHeight));
}

int CViewScaler::ToView(int value) const { return Trunc(value * m_scale); }

// A scale of 0 marks a layout without a usable resolution and gives 0 here.
int CViewScaler::ToLayout(int value) const { return m_scale > 0 ? Trunc(value / m_scale) : 0; }

int CViewScaler::SheetIndex(int y) const { return m_pitch > 0 ? y / m_pitch : -1; }

CSize CViewScaler::LayoutToViewSize(CSize size) const { return CSize(ToView(size.cx), ToView(size.cy)); }

// Edges are truncated one by one, so rectangles that share an edge still meet. The width can
// differ from LayoutToViewSize: at scale 0.25, edges 3 and 6 become 0 and 1, while a size of 3
// becomes 0.
CRect CViewScaler::LayoutToViewRect(int sheet, const CRect& rect) const {
    const int offset = sheet * m_pitch;
    return CRect(ToView(rect.left), ToView(rect.top) + offset, ToView(rect.right), ToView(rect.bottom) + offset);
}

CPoint CViewScaler::LayoutToViewPoint(int sheet, CPoint point) const {
    return CPoint(ToView(point.x), ToView(point.y) + sheet * m_pitch);
}

CSize CViewScaler::ViewToLayoutSize(CSize size) const { return CSize(ToLayout(size.cx), ToLayout(size.cy)); }

int CViewScaler::ViewToLayoutRect(const CRect& view, CRect* layout) const {
    const int sheet = SheetIndex(view.top);
    // The index is -1 when there is no pitch; the offset is then 0.
    const int offset = std::max(sheet, 0) * m_pitch;
    if (layout)
        *layout = CRect(ToLayout(view.left), ToLayout(view.top - offset), ToLayout(view.right),
                        ToLayout(view.bottom - offset));
    return sheet;
}

int CViewScaler::ViewToLayoutPoint(CPoint view, CPoint* layout) const {
    const int sheet = SheetIndex(view.y);
    const int offset = std::max(sheet, 0) * m_pitch;
    if (layout) *layout = CPoint(ToLayout(view.x), ToLayout(view.y - offset));
    return sheet;
}

void CViewScaler::Recalc() {
    // Written as a negation so that NaN is caught too. m_divisor is kept for the next usable
    // layout.
    if (!(m_resolution > 0) || !std::isfinite(m_resolution)) {
        m_minDivisor = 1;
        m_scale = 0;
        m_pitch = 0;
    } else {
        // Extents at divisor 1; a zero extent needs divisor 1.
        const int tall = Trunc(m_sheetHeight / m_resolution * m_sheetCount * kViewDpi);
        const int wide = Trunc(m_sheetWidth / m_resolution * kViewDpi);
        // Division rounded up: 32767 gives 1 and 32768 gives 2.
        const int needV = (tall - 1) / kExtentLimit + 1;
        const int needH = (wide - 1) / kExtentLimit + 1;
        m_minDivisor = std::max({needV, needH, 1});
        // Only ever raised here; a smaller layout keeps the coarser zoom until ZoomIn is called.
        m_divisor = std::max(m_divisor, m_minDivisor);
        // At resolution 600 and divisor 2 the scale is 0.25. Three sheets 1003 high then total 752
        // view pixels and the pitch is 250, so rows 750 and 751 lie below the last sheet and get
        // index 3.
        m_scale = kViewDpi / (m_divisor * m_resolution);
        // The stacked sheets never exceed the extent of the total height.
        m_pitch = m_sheetCount > 0 ? Trunc(double(m_sheetHeight) * m_sheetCount * m_scale) / m_sheetCount : 0;
    }
    UpdateScrollSizes();
    if (m_view && m_view->GetSafeHwnd()) m_view->Invalidate(TRUE);
}

CSize CViewScaler::GetTotalSize() const {
    return CSize(Trunc(m_sheetWidth * m_scale), Trunc(double(m_sheetHeight) * m_sheetCount * m_scale));
}

void CViewScaler::UpdateScrollSizes() {
    if (!m_view) return;
    CSize page;
    if (m_view->GetSafeHwnd()) {
        CRect client;
        m_view->GetClientRect(&client);
        page = client.Size();
    }
    m_view->SetScrollSizes(MM_TEXT, GetTotalSize(), page, CScrollView::sizeDefault);
}

bool CViewScaler::ZoomIn() {
    // Integer halving: with a minimum of 3, divisor 6 goes to 3, but 3 would become 1 and is
    // refused.
    if (m_divisor / 2 < m_minDivisor) return false;
    m_divisor /= 2;
    Recalc();
    return true;
}

bool CViewScaler::ZoomOut() {
    if (2 * m_divisor > kMaxDivisor) return false;
    m_divisor *= 2;
    Recalc();
    return true;
}
