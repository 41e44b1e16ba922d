/*
 * Works out where eight crop marks stand around the owner's image and how much margin they need.
 * SetParameters stores the settings and derives the margins at once; Generate later turns the same
 * settings into positions from the owner's current image rectangle. The two calculations follow
 * the same cases, so a change to the placement in one needs the matching change in the other.
 */
#include "engine/img_suppl_cut.h"

#include "engine/generated_img.h"
#include "engine/placed_img.h"
#include "engine/scale_length.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CImgSupplCut, CImgSuppl)

CImgSupplCut::CImgSupplCut(CPlacedImg* owner, int32_t thickness, int32_t length, int32_t distance, int32_t left,
                           int32_t top, int32_t right, int32_t bottom, int32_t inward)
    : CImgSuppl(owner) {
    SetParameters(thickness, length, distance, left, top, right, bottom, inward);
}

// This overwrites margins set earlier, so a caller with margins of its own must set them
// afterwards.
void CImgSupplCut::SetParameters(int32_t thickness, int32_t length, int32_t distance, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, int32_t inward) {
    m_thickness = thickness;
    m_length = length;
    m_distance = distance;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_inward = inward;
    RecalcMargins();
}

void CImgSupplCut::RecalcMargins() {
    const int32_t t = m_thickness, n = m_length, D = m_distance;
    // Marks lie beside the image edge (H for the left and right sides, V for top and bottom) when they
    // point inward or when the cut lines on both crossing sides lie outside the mark distance.
    const bool H = m_inward || (D < -m_top && D < -m_bottom);
    const bool V = m_inward || (D < -m_left && D < -m_right);
    // With thickness 2, length 20 and distance 10, a left cut of -15 needs max(17, 30, 35) = 35
    // when H is false, since the horizontal mark starts beyond the cut line. When H is true it
    // needs max(17, 10) = 17.
    SetMargins(CRect(std::max(t - m_left, H ? D : std::max(D + n, n - m_left)),
                     std::max(t - m_top, V ? D : std::max(D + n, n - m_top)),
                     std::max(t - m_right, H ? D : std::max(D + n, n - m_right)),
                     std::max(t - m_bottom, V ? D : std::max(D + n, n - m_bottom))));
}

int CImgSupplCut::Generate() {
    // Having nothing to draw counts as success, not as failure.
    if (!CImgSuppl::Generate() || m_thickness <= 0 || m_length <= 0 || !m_owner)
        return 1;
    const CRect& img = m_owner->GetImageRect();
    const int32_t L = img.left, T = img.top, R = img.right, B = img.bottom, D = m_distance;
    // A cut distance beyond the image counts as 0 for the positions.
    const int32_t cL = m_left > img.Width() ? 0 : m_left;
    const int32_t cR = m_right > img.Width() ? 0 : m_right;
    const int32_t cT = m_top > img.Height() ? 0 : m_top;
    const int32_t cB = m_bottom > img.Height() ? 0 : m_bottom;
    // A true flag turns the two marks on that cut line back towards the image, because the line
    // lies farther out than the mark distance or inward marks are wanted.
    const bool fL = m_inward || -m_left > D, fR = m_inward || -m_right > D;
    const bool fT = m_inward || -m_top > D, fB = m_inward || -m_bottom > D;
    // The gap between image edge and mark is the distance, or more if the cut line lies farther
    // out: with distance 10, a cut of -15 gives 15 and a cut of 5 gives 10.
    const int32_t mL = std::max(D, -m_left), mT = std::max(D, -m_top);
    const int32_t mR = std::max(D, -m_right), mB = std::max(D, -m_bottom);

    const CSize vertical(m_thickness, m_length), horizontal(m_length, m_thickness);
    struct Mark { CSize size; int32_t x, y; };
    const int32_t vw = vertical.cx, vh = vertical.cy, hw = horizontal.cx, hh = horizontal.cy;
    // The thickness lies on the outer side of the cut line. For L = T = 100, cuts of 5, thickness
    // 2, length 20 and distance 10, the first mark covers x 103 to 105 and y 70 to 90, when not
    // inward.
    const Mark marks[8] = {
        {vertical, L + cL - vw, fL ? T - D : T - vh - mT},
        {vertical, R - cR, fR ? T - D : T - vh - mT},
        {vertical, L + cL - vw, fL ? B + D - vh : B + mB},
        {vertical, R - cR, fR ? B + D - vh : B + mB},
        {horizontal, fT ? L - D : L - hw - mL, T + cT - hh},
        {horizontal, fT ? R + D - hw : R + mR, T + cT - hh},
        {horizontal, fB ? L - D : L - hw - mL, B - cB},
        {horizontal, fB ? R + D - hw : R + mR, B - cB},
    };
    for (const Mark& m : marks)
        AddAt(std::make_unique<CPlacedImg>(std::make_unique<CCutMarkImg>(m.size), this), m.x, m.y);
    return 1;
}

std::unique_ptr<CImgSuppl> CImgSupplCut::Clone(CPlacedImg* newOwner) const {
    auto copy = std::make_unique<CImgSupplCut>();
    copy->SetOwner(newOwner);
    copy->m_thickness = m_thickness;
    copy->m_length = m_length;
    copy->m_distance = m_distance;
    copy->m_left = m_left;
    copy->m_top = m_top;
    copy->m_right = m_right;
    copy->m_bottom = m_bottom;
    copy->m_inward = m_inward;
    // The margins are copied, not recalculated, so values that were set separately survive.
    copy->SetMargins(GetMargins());
    return copy;
}

void CImgSupplCut::Scale(double f) {
    // A thickness that reached 0 would make Generate produce no marks at all; it goes through
    // ScaleCeil, unlike the other lengths.
    m_thickness = ScaleCeil(m_thickness, f);
    m_length = ScaleTrunc(m_length, f);
    m_distance = ScaleTrunc(m_distance, f);
    m_left = ScaleTrunc(m_left, f);
    m_top = ScaleTrunc(m_top, f);
    m_right = ScaleTrunc(m_right, f);
    m_bottom = ScaleTrunc(m_bottom, f);
    CImgSuppl::Scale(f);
}
