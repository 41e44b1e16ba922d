/*
 * Fills the height of the owner's image with ink patches placed to its left, from top to bottom.
 * SetParameters reserves the left margin the column needs, and Generate computes the positions in
 * 64 bits from the owner's current image rectangle.
 */
#include "engine/img_suppl_ink_control.h"

#include "engine/generated_img.h"
#include "engine/placed_img.h"
#include "engine/scale_length.h"

IMPLEMENT_DYNCREATE(CImgSupplInkControl, CImgSuppl)

CImgSupplInkControl::CImgSupplInkControl(CPlacedImg* owner, int32_t patchWidth, int32_t patchLength, int32_t distance,
                                         int32_t patchDistance, int32_t offset)
    : CImgSuppl(owner) {
    SetParameters(patchWidth, patchLength, distance, patchDistance, offset);
}

void CImgSupplInkControl::SetParameters(int32_t patchWidth, int32_t patchLength, int32_t distance,
                                        int32_t patchDistance, int32_t offset) {
    m_patchWidth = patchWidth;
    m_patchLength = patchLength;
    m_distance = distance;
    m_patchDistance = patchDistance;
    m_offset = offset;
    // Only the left side needs room, as the patches stay within the height of the image.
    SetMargins(CRect(distance + patchWidth, 0, 0, 0));
}

int CImgSupplInkControl::Generate() {
    if (!CImgSuppl::Generate() || m_patchWidth <= 0 || m_patchLength <= 0 || !m_owner)
        return 1;
    const CRect& img = m_owner->GetImageRect();
    const int64_t end = int64_t(img.bottom) - m_offset;
    const int64_t step = int64_t(m_patchLength) + m_patchDistance;
    // A step that does not advance would repeat the first patch for ever.
    if (step <= 0)
        return 1;
    const int64_t x = int64_t(img.left) - m_distance - m_patchWidth;
    int ink = 0;
    // A patch must fit completely. For top 100, bottom 200, offset 5, length 20 and patch distance
    // 5, the end is 195 and the step 25, so patches start at 105, 130 and 155; one at 180 would
    // end at 200.
    for (int64_t y = int64_t(img.top) + m_offset; y + m_patchLength <= end; y += step) {
        auto patch = std::make_unique<CInkPatchImg>(CSize(m_patchWidth, m_patchLength), ink, 255);
        // The range is checked before the values are narrowed to 32 bits.
        if (x >= 0 && y >= 0 && x <= INT32_MAX && y <= INT32_MAX)
            AddAt(std::make_unique<CPlacedImg>(std::move(patch), this), int32_t(x), int32_t(y));
        // The ink advances even when a patch was left out, so a position keeps its ink.
        ink = (ink + 1) % 4;
    }
    return 1;
}

std::unique_ptr<CImgSuppl> CImgSupplInkControl::Clone(CPlacedImg* newOwner) const {
    auto copy = std::make_unique<CImgSupplInkControl>();
    copy->SetOwner(newOwner);
    copy->m_patchWidth = m_patchWidth;
    copy->m_patchLength = m_patchLength;
    copy->m_distance = m_distance;
    copy->m_patchDistance = m_patchDistance;
    copy->m_offset = m_offset;
    copy->SetMargins(GetMargins());
    copy->SetEnabled(IsEnabled());
    return copy;
}

void CImgSupplInkControl::Scale(double f) {
    m_patchWidth = ScaleCeil(m_patchWidth, f);
    m_patchLength = ScaleTrunc(m_patchLength, f);
    m_distance = ScaleTrunc(m_distance, f);
    m_patchDistance = ScaleTrunc(m_patchDistance, f);
    m_offset = ScaleTrunc(m_offset, f);
    CImgSuppl::Scale(f);
}
