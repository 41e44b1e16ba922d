// CDeviceLabSource: the measured cube of a printer chart as a 16-bit Lab table (relative to the paper
// white, the black point optionally scaled down), served as a lut source over grid coordinates.
#pragma once

#include <memory>
#include <vector>

#include "platform/color/lab_xyz16.h"
#include "platform/color/mft_16.h"
#include "profiler/engine/lut_source.h"

class CByteHistogramm;
class CColArrGrid;

class CDeviceLabSource : public CGridLutSource {
public:
    // The grid's fine cube; percentage (clamped to 100) scales the black point down. The source is
    // not valid when the grid has no description or fine cube, the white has a component of 0, or a
    // fine patch is missing or not measured (GetError says which).
    CDeviceLabSource(int gridPoints, const CColArrGrid& grid, WORD percentage);

    bool GridPoint16(uint32_t gridIndex, WORD* out) override;
    // Grid coordinates (16-bit) to Lab16 through the table.
    void Transform(const WORD* in, WORD* out) const { m_table.Trn(in, out); }
    // One count per entry and channel: L, a and b by their high bytes.
    void FillHistogram(CByteHistogramm& histogram) const;

    const CMft3_16& GetTable() const { return m_table; }
    WORD GetMinimumL() const { return m_minimumL; }
    const char* GetError() const { return m_error; }

private:
    bool Measure(const CColArrGrid& grid);
    void ScaleBlack(WORD percentage);
    void Fail(const char* error);

    CMft3_16 m_table;
    CLabXYZ16 m_labXyz;
    std::vector<WORD> m_entries;  // n³ × (L, a, b)
    uint32_t m_points;
    WORD m_minimumL = 0;
    const char* m_error = "";
};

// Fine grid points per axis of the grid's description; 0 without one.
int FineGridPoints(const CColArrGrid& grid);
