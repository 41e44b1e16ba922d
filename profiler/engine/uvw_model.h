// CUvwModel: the device-to-UVW table of a measured printer, extended by two grid layers on every side
// (a linear continuation, then a layer pinned to the ends of the UVW range) so that every colour has
// device coordinates, those of unprintable colours outside the measured cube. The extended table is
// searched backwards through its octree.
#pragma once

#include <memory>

#include "profiler/engine/lab_uvw.h"
#include "profiler/engine/lut_source.h"
#include "profiler/engine/octree_mft.h"

class CDeviceLabSource;

class CUvwModel : public CGridLutSource {
public:
    CUvwModel(int gridPoints, CDeviceLabSource& device);
    ~CUvwModel() override;

    BOOL LabToUvw(const WORD* lab, WORD* uvw) const { return m_labUvw->Trn(lab, uvw); }
    BOOL UvwToLab(const WORD* uvw, WORD* lab) const { return m_labUvw->Inv(uvw, lab); }
    // Extended coordinates (the n + 4 grid) to UVW, and back; false when nothing was found.
    void DeviceToUvw(const WORD* device, WORD* uvw) const { m_extended->Trn(device, uvw); }
    bool UvwToDevice(const WORD* uvw, WORD* device) const { return m_extended->Invert(uvw, device); }

    // Extended coordinates to bytes of the measured cube (0..255), clamped.
    void ToIndex8(const WORD* device, BYTE* out) const;
    // Extended coordinates to the 0..65535 scale of the measured cube; the extension lies below 0 and
    // above 65535.
    void NormalizeToBox(const WORD* device, int32_t* out) const;
    // How far the coordinates lie outside the cube and a tenth of its margin: 0 inside, 65535 at the
    // pinned border.
    WORD OutsideAmount(const WORD* device) const;
    // Clamps to 0..65535; true when anything was clamped.
    static bool ClampTriple(const int32_t* in, WORD* out);

    const CLabUVW& GetLabUvw() const { return *m_labUvw; }
    const COctreeMft& GetExtended() const { return *m_extended; }
    double GetVolume() const { return m_volume; }
    uint32_t GetMeasuredPoints() const { return m_points; }

protected:
    std::unique_ptr<CLabUVW> m_labUvw;
    std::unique_ptr<COctreeMft> m_extended;
    uint32_t m_points;
    double m_volume = -1.0;
    uint32_t m_d = 0;
    uint32_t m_innerLow = 0;
    uint32_t m_marginLow = 0;
    uint32_t m_marginHigh = 0;
    uint32_t m_innerWidth = 0;
    uint32_t m_halfInnerWidth = 0;
    double m_indexScale = 0.0;
    double m_indexOffset = 0.0;
};

// target (n + 2 points) = source (n points) continued linearly by one point on every side.
void ExtrapolateTable(CMft_16& target, const CMft_16& source);
// Sums the volumes of all cells; false when a cell is folded. volume may be null.
bool CheckConsistency(CMft_16& table, double* volume);
// Output a must not fall along axis a in any cell.
bool CheckMonotony(CMft_16& table);
