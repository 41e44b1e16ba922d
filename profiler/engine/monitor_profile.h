// Monitor profiles: GenMonitorLcsProfile (matrix/TRC from a colour space given by primaries, white and
// gammas) and GenMonitorLabProfile (a colour space fitted to a measured screen cube, plus lut8
// tables RGB to Lab and back that follow the measurements adapted to D50).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/matrix3.h"
#include "platform/color/lab_xyz16.h"
#include "platform/color/mft_16.h"
#include "profiler/engine/matrix_trc_source.h"
#include "profiler/engine/octree_mft.h"

class CColArrMonitor;
class CIccProfileGen;

// Von Kries adaptation of XYZ (1.0 = 32768) from a white to D50 in the Hunt-Pointer-Estévez cones.
class CVonKriesAdaptFunc : public CFunc_16 {
public:
    explicit CVonKriesAdaptFunc(const WORD* white);
    // Rounded and clamped to 0..65535; false when clamped.
    BOOL Trn(const WORD* in, WORD* out) const override;
    const CMatrix3& GetMatrix() const { return m_AdaptMat; }

private:
    CMatrix3 m_AdaptMat;
};

// The A2B0 source of a measured monitor: linear RGB (after the fitted curves) re-linearised to the
// measured drive grid and looked up in the adapted measurements. Writing it fills the XYZ list.
class CMTabLCSRegToXYZ : public CMonitorA2BSource {
public:
    CMTabLCSRegToXYZ(int gridPoints, const LOGCOLORSPACE& colorSpace, const CColArrMonitor& measured);

    bool GridPoint16(uint32_t gridIndex, WORD* out) override;
    // Linear value (0..65535) of a channel to the drive coordinate of the measured grid (0..65535).
    WORD Relinearize(WORD x, int channel) const;

    const std::vector<WORD>& GetXyzList() const { return m_xyzList; }

private:
    double m_ratio[3];
    std::vector<WORD> m_relinear[3];
    CMft3_16 m_measured;
    std::vector<WORD> m_xyzList;
};

// The B2A0 source: Lab to XYZ, then the measured colours inverted where they reach, the fitted matrix
// elsewhere; output curves undo the gammas.
class CMonitorLabB2ASource : public CMonitorB2ASource {
public:
    CMonitorLabB2ASource(int gridPoints, const LOGCOLORSPACE& colorSpace, const std::vector<WORD>& xyzList,
                         int measuredPoints);

    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;
    unsigned OutputValue(int index, int channel) const override { return m_curves8[channel & 3][index & 255]; }

private:
    CLabXYZ16 m_labXyz;
    CXYZRelToIcc m_relToIcc;
    COctreeMft m_measured;
    BYTE m_curves8[3][256];
};

// white: s15Fixed16 X, Y, Z. Always 1.
int GenMonitorLcsProfile(CIccProfileGen& profile, const char* description, const LOGCOLORSPACE& colorSpace,
                         const LONG* white);
// Matrix/TRC tags of the fitted colour space; A2B0 and B2A0 only when the cube holds measurements.
// Always 1.
int GenMonitorLabProfile(CIccProfileGen& profile, int gridPoints, const char* description,
                         const CColArrMonitor& measured);
