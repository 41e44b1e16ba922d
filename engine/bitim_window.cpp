// Sizes and ratios of the bitmap window.
#include "engine/bitim_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Takes the normalised angle from GetRotation, which is 0 whenever there is no rotated row source.
bool Sideways(int degrees) { return degrees == 90 || degrees == 270; }

int FloorToInt(double value) {
    // The test is negated so that NaN lands here too, since converting NaN to int is undefined.
    if (!(value > 0))
        return 0;
    return value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(std::floor(value));
}

// v * den / num rounded, widened by one when inexact (an edge keeps the pixel it touches); 0 when the
// output extent is 0, where MulDiv would give -1.
int MapEdge(int v, int den, int num, bool widen) {
    if (num == 0)
        return 0;
    int r = MulDiv(v, den, num);
    // Compared in 64 bits because the products can exceed int. With v 10, den 100 and num 30, r is
    // 33; 1000 differs from 990, so a widened edge becomes 34.
    if (widen && std::int64_t(v) * den != std::int64_t(r) * num)
        ++r;
    return r;
}

}  // namespace

CBitimWindow::CBitimWindow(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options)
    : CCroppedBitim(importer, fileName, options) {
    if (IsValid()) {
        UpdateSizes();
        m_outputWidth = m_croppedWidth;
        m_outputHeight = m_croppedHeight;
    }
}

BOOL CBitimWindow::Create(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options) {
    const BOOL created = CCroppedBitim::Create(importer, fileName, options);
    // Reset before the validity test, so a failed load leaves zero sizes and 1:1 ratios instead of
    // the previous bitmap's.
    m_numX = m_numY = m_denX = m_denY = 1;
    m_croppedWidth = m_croppedHeight = m_outputWidth = m_outputHeight = 0;
    if (IsValid()) {
        UpdateSizes();
        m_outputWidth = m_croppedWidth;
        m_outputHeight = m_croppedHeight;
    }
    return created;
}

CBitimWindow::CBitimWindow(const CBitimWindow& other) : CCroppedBitim(other) {
    if (other.IsValid()) {
        m_croppedWidth = other.m_croppedWidth;
        m_croppedHeight = other.m_croppedHeight;
        m_outputWidth = other.m_outputWidth;
        m_outputHeight = other.m_outputHeight;
        m_numX = other.m_numX;
        m_numY = other.m_numY;
        m_denX = other.m_denX;
        m_denY = other.m_denY;
    }
}

int CBitimWindow::GetRotatedWidth() const {
    const CRect c = GetEffectiveCrop();
    // The crop is stored in unrotated source pixels, so a crop 300 wide and 200 high reports width
    // 200 at 90 degrees.
    return Sideways(GetRotation()) ? c.bottom - c.top : c.right - c.left;
}

int CBitimWindow::GetRotatedHeight() const {
    const CRect c = GetEffectiveCrop();
    return Sideways(GetRotation()) ? c.right - c.left : c.bottom - c.top;
}

void CBitimWindow::UpdateSizes() {
    m_croppedWidth = GetRotatedWidth();
    m_croppedHeight = GetRotatedHeight();
    // The ratio is kept, not the output size: 600/300 with a new cropped width of 150 gives 300.
    // The denominator is zero after an empty crop was given an output size, and max turns MulDiv's
    // -1 on overflow into 0.
    m_outputWidth = m_denX != 0 ? std::max(0, MulDiv(m_croppedWidth, m_numX, m_denX)) : 0;
    m_outputHeight = m_denY != 0 ? std::max(0, MulDiv(m_croppedHeight, m_numY, m_denY)) : 0;
}

void CBitimWindow::SetCrop(int enable, const CRect& rect) {
    StoreCrop(enable, rect);
    UpdateSizes();
}

int CBitimWindow::GetCrop(CRect* out) const {
    *out = GetCropRect();
    return IsCropped();
}

void CBitimWindow::SetRotation(int degrees) {
    const int old = GetRotation();
    if (degrees == old)
        return;
    CCroppedBitim::SetRotation(degrees);
    m_croppedWidth = GetRotatedWidth();
    m_croppedHeight = GetRotatedHeight();
    const auto exchange = [this] {
        std::swap(m_numX, m_numY);
        std::swap(m_denX, m_denY);
        std::swap(m_outputWidth, m_outputHeight);
    };
    // The first exchange undoes the old sideways state and the second applies the new one: 0 to 90
    // swaps once, 90 to 270 twice, which cancels out. The angle is read back because the base
    // turns an unsupported one into 0.
    if (Sideways(old))
        exchange();
    if (Sideways(GetRotation()))
        exchange();
}

void CBitimWindow::SetOutputSize(int cx, int cy) {
    m_outputWidth = cx;
    m_outputHeight = cy;
    m_numX = cx;
    m_denX = m_croppedWidth;
    m_numY = cy;
    m_denY = m_croppedHeight;
}

void CBitimWindow::Scale(double factor) {
    // Works from the current output size, so rounding accumulates: 101 halved is 50, and doubled
    // again 100.
    SetOutputSize(FloorToInt(m_outputWidth * factor), FloorToInt(m_outputHeight * factor));
}

int CBitimWindow::ChangeOptions(const CBitimParmsDescr* newOptions) {
    const int result = CCroppedBitim::ChangeOptions(newOptions);
    if (result)
        UpdateSizes();
    return result;
}

int CBitimWindow::MapRectToPixels(const CRect& in, CRect* out) const {
    if (!IsValid())
        return 0;
    // Each field of out is computed from its counterpart alone, so in and out may be the same
    // rectangle.
    out->right = std::min(MapEdge(in.right, m_denX, m_numX, true), m_croppedWidth);
    out->left = MapEdge(in.left, m_denX, m_numX, false);
    out->bottom = std::min(MapEdge(in.bottom, m_denY, m_numY, true), m_croppedHeight);
    out->top = MapEdge(in.top, m_denY, m_numY, false);
    return 1;
}
