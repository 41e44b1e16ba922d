// CImgSupplCut: eight crop marks, two at each corner of a placed image, at its cut lines. A positive cut
// distance puts the cut line inside the image, a negative one outside it.
#pragma once

#include "engine/img_suppl.h"

class CImgSupplCut : public CImgSuppl {
    DECLARE_DYNCREATE(CImgSupplCut)

public:
    CImgSupplCut() : CImgSuppl(nullptr) {}
    CImgSupplCut(CPlacedImg* owner, int32_t thickness, int32_t length, int32_t distance, int32_t left, int32_t top,
                 int32_t right, int32_t bottom, int32_t inward);

    int Generate() override;
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* newOwner) const override;
    void Scale(double f) override;

    // For the job file reader; the margins are set with them.
    void SetParameters(int32_t thickness, int32_t length, int32_t distance, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, int32_t inward);
    int32_t GetThickness() const { return m_thickness; }
    int32_t GetLength() const { return m_length; }
    int32_t GetDistance() const { return m_distance; }
    int32_t GetCutLeft() const { return m_left; }
    int32_t GetCutTop() const { return m_top; }
    int32_t GetCutRight() const { return m_right; }
    int32_t GetCutBottom() const { return m_bottom; }
    int32_t GetInward() const { return m_inward; }

private:
    void RecalcMargins();

    int32_t m_thickness = 0, m_length = 0, m_distance = 0;
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int32_t m_inward = 0;
};
