// CImgSupplInkControl: a column of ink patches left of a placed image, cycling through the four single
// inks.
#pragma once

#include "engine/img_suppl.h"

class CImgSupplInkControl : public CImgSuppl {
    DECLARE_DYNCREATE(CImgSupplInkControl)

public:
    CImgSupplInkControl() : CImgSuppl(nullptr) {}
    CImgSupplInkControl(CPlacedImg* owner, int32_t patchWidth, int32_t patchLength, int32_t distance,
                        int32_t patchDistance, int32_t offset);

    int Generate() override;
    // Keeps the enabled flag.
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* newOwner) const override;
    void Scale(double f) override;

    void SetParameters(int32_t patchWidth, int32_t patchLength, int32_t distance, int32_t patchDistance,
                       int32_t offset);
    int32_t GetPatchWidth() const { return m_patchWidth; }
    int32_t GetPatchLength() const { return m_patchLength; }
    int32_t GetDistance() const { return m_distance; }
    int32_t GetPatchDistance() const { return m_patchDistance; }
    int32_t GetOffset() const { return m_offset; }

private:
    int32_t m_patchWidth = 0, m_patchLength = 0, m_distance = 0, m_patchDistance = 0, m_offset = 0;
};
