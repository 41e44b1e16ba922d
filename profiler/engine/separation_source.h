// The device side of a printer profile. CGridSeparationFunc: fractional grid coordinates of the
// measured chart to ink values (interpolating the chart's nominal inks), and CMYK back to grid
// coordinates through an octree over a brightness form of the inks. The lut sources of the profile's
// colour-to-device (CB2ASource), device-to-colour (CA2BSource, four inks) and soft-proof tables
// (CPreviewSource).
#pragma once

#include <memory>

#include "platform/color/func_8.h"
#include "platform/color/mft_16.h"
#include "profiler/engine/lut_source.h"
#include "profiler/engine/octree_mft.h"

class CDeviceLabSource;
class CGridDesc1;
class CInverseUvwSource;
class CProgress;

class CGridSeparationFunc : public CFunc_8 {
public:
    // The description's fine grid (its nominal inks); brightness from channels 0 to 3.
    explicit CGridSeparationFunc(const CGridDesc1& desc);
    ~CGridSeparationFunc() override;

    // Grid coordinates (16-bit) to GetOutputs() ink bytes.
    void Eval16(const WORD* grid, BYTE* inks) const;
    BOOL Trn(const BYTE* grid, BYTE* inks) const override;
    // CMYK to grid coordinate bytes; without a match the bytes of the brightness triple.
    BOOL Inv(const BYTE* cmyk, BYTE* grid) const override;

    int GetChannels() const { return GetOutputs(); }

private:
    static void Brightness(const BYTE* cmyk, WORD* out);

    int m_fine;
    CMft3_16 m_channelTable;
    COctreeMft m_brightness;
    double m_indexScale;
    double m_indexOffset;
};

class CSeparationSource : public CLutSource {
public:
    static constexpr int kMargin = 16;

    CSeparationSource(CInverseUvwSource& inverse, CGridSeparationFunc& separation);

    // Coordinates in the 0..65535 scale of the measured cube (may lie outside it) to inks continued
    // linearly past the cube: values may be below 0 or above 255. Returns the channel count.
    int EvalExtrapolated(const int32_t* box, int32_t* inks) const { return EvalExtrapolated(m_separation, box, inks); }
    static int EvalExtrapolated(const CGridSeparationFunc& separation, const int32_t* box, int32_t* inks);

protected:
    CInverseUvwSource& m_inverse;
    CGridSeparationFunc& m_separation;
};

class CB2ASource : public CSeparationSource {
public:
    using CSeparationSource::CSeparationSource;

    unsigned InputValue(int index, int channel) const override;
    bool GridPoint16(uint32_t, WORD*) override { return false; }
    // Inks 0..255 stored as 16..239, the extrapolation kept in the margins.
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;
    unsigned OutputValue(int index, int channel) const override;

    static BYTE EncodeInk(int32_t value);
};

class CA2BSource : public CLutSource {
public:
    // progress may be null.
    CA2BSource(int gridPoints, CDeviceLabSource& device, CGridSeparationFunc& separation, CProgress* progress);

    bool GridPoint16(uint32_t, WORD*) override { return false; }
    // False when the progress says stop.
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;

private:
    CDeviceLabSource& m_device;
    CGridSeparationFunc& m_separation;
    CProgress* m_progress;
};

class CPreviewSource : public CGridLutSource {
public:
    CPreviewSource(int gridPoints, CInverseUvwSource& inverse, CDeviceLabSource& device);

    unsigned InputValue(int index, int channel) const override;
    // Lab to the nearest printable device colour and back to Lab.
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;

private:
    CInverseUvwSource& m_inverse;
    CDeviceLabSource& m_device;
};
