// The matrix/TRC model sources of the monitor and scanner profiles: CMatrixTrcSource (device RGB to
// XYZ through scaled primaries, with 256-entry gamma curves as input tables), CMonitorA2BSource (its
// input values are the 16-bit curve entries), CMonitorB2ASource (XYZ to RGB in the extended encoding)
// and CLabOutputSource (a wrapped XYZ source turned into Lab bytes).
#pragma once

#include <memory>

#include "platform/base/matrix3.h"
#include "platform/base/win_color_types.h"
#include "platform/color/lab_xyz16.h"
#include "profiler/engine/lut_source.h"

class CMatrixTrcSource : public CGridLutSource {
public:
    // white (16.16, not owned, may be null) scales the primaries so that full drive gives it. A white
    // component whose primaries sum to 0 cannot be scaled: such a source is not valid.
    CMatrixTrcSource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ* white = nullptr);

    // (R, G, B) 0..65535 to XYZ with 1.0 = 32768; negatives give 0. The gamma curves are not applied.
    virtual void Evaluate(const WORD* in, WORD* out) const;
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;

    const CMatrix3& GetMatrix() const { return m_matrix; }
    const WORD* GetCurve(int channel) const { return m_curves[channel]; }
    const LOGCOLORSPACE& GetColorSpace() const { return m_colorSpace; }

protected:
    LOGCOLORSPACE m_colorSpace;
    LONG m_xSum, m_ySum, m_zSum;
    const CIEXYZ* m_white;
    CMatrix3 m_matrix;  // one scaled primary per row
    WORD m_curves[3][256];
};

class CMonitorA2BSource : public CMatrixTrcSource {
public:
    using CMatrixTrcSource::CMatrixTrcSource;
    // The 16-bit curve entry (channels 0..2; any other channel gives 0).
    unsigned InputValue(int index, int channel) const override;
};

class CMonitorB2ASource : public CMatrixTrcSource {
public:
    // A singular primaries matrix makes the source not valid.
    CMonitorB2ASource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ* white = nullptr);

    // XYZ (1.0 = 32768) to RGB as e = (rgb + 1) × 21845, clamped to 0..65535.
    void Evaluate(const WORD* in, WORD* out) const override;
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;

private:
    CMatrix3 m_inverse;
};

class CLabOutputSource : public CGridLutSource {
public:
    // The wrapped source (not owned) answers XYZ with 1.0 = 32768.
    explicit CLabOutputSource(CLutSource& wrapped);

    unsigned InputValue(int index, int channel) const override;
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;

private:
    CLutSource& m_wrapped;
    std::unique_ptr<CLabXYZ16> m_lab;
};
