/*
 * Turns chart coordinates into ink bytes and back, and fills profile tables from that one grid
 * point per call. The separation function builds two tables from the chart's fine grid: ink values
 * for the forward way, and brightness triples with an octree for the backward way. For
 * colour-to-ink points the inverse source gives extended coordinates, which are rescaled to the
 * measured cube and continued past its faces. Ink-to-colour points search the octree, then ask the
 * device source for Lab. The sources keep references, so the objects passed to them must outlive
 * them.
 */
#include "profiler/engine/separation_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/progress.h"
#include "platform/measure/grid_desc.h"
#include "profiler/engine/device_lab_source.h"
#include "profiler/engine/inverse_uvw_source.h"

// The brightness table has one border layer on each side, so its coordinates run over f + 1 steps
// while the chart covers the inner f - 1. Scale and offset undo this: with f = 9 the first chart
// point lies at 6553.5, and 6553.5 * 10 / 8 / 257 - 255 / 8 = 0.
CGridSeparationFunc::CGridSeparationFunc(const CGridDesc1& desc)
    : CFunc_8(3, std::clamp(desc.GetChannels(), 1, 7)), m_fine(std::max(desc.GetSteps(1), 2)),
      m_channelTable(m_fine, GetOutputs()), m_brightness(m_fine + 2, 3),
      m_indexScale(double(m_fine + 1) / double(m_fine - 1) / 257.0), m_indexOffset(-255.0 / double(m_fine - 1)) {
    const int f = m_fine, c = GetOutputs();
    std::vector<WORD> channels(m_channelTable.GetEntryCount());
    std::vector<WORD> brightness(size_t(f) * f * f * 3);
    WORD* atChannel = channels.data();
    WORD* atBright = brightness.data();
    for (int i = 0; i < f; ++i)
        for (int j = 0; j < f; ++j)
            for (int k = 0; k < f; ++k, atChannel += c, atBright += 3) {
                WORD values[CGridDesc1::kMaxChannels] = {};
                desc.GetFineValue(i, j, k, values);
                BYTE cmyk[4];
                for (int o = 0; o < c; ++o) atChannel[o] = std::min<WORD>(values[o], 255);
                // A chart with fewer than four channels counts the missing inks as 0, so
                // Brightness can read four bytes in every case.
                for (int o = 0; o < 4; ++o) cmyk[o] = BYTE(o < c ? std::min<WORD>(values[o], 255) : 0);
                Brightness(cmyk, atBright);
            }
    m_channelTable.Define(channels.data(), channels.size());
    m_channelTable.GenDelta();
    CMft3_16 plain(f, 3);
    plain.Define(brightness.data(), brightness.size());
    // The octree table is two points larger per axis than the plain one, which leaves room for the
    // border; deltas and octree follow once the entries are in place.
    m_brightness.CopyWithBorder(plain);
    m_brightness.GenDelta();
    m_brightness.BuildOctree();
}

CGridSeparationFunc::~CGridSeparationFunc() = default;

// Each of the first three inks is inverted and dimmed by the fourth. Inks 55 and 155 give 200 *
// 257 * 100 / 255 = 20156; no ink gives 65535. A fourth ink of 255 makes all three results 0,
// whatever the others are.
void CGridSeparationFunc::Brightness(const BYTE* cmyk, WORD* out) {
    for (int o = 0; o < 3; ++o) out[o] = WORD(uint32_t(255 - cmyk[o]) * 257u * uint32_t(255 - cmyk[3]) / 255u);
}

void CGridSeparationFunc::Eval16(const WORD* grid, BYTE* inks) const {
    WORD values[7];
    m_channelTable.Trn(grid, values);
    // The entries were capped at 255 when the table was filled, so the low byte holds the whole
    // ink value.
    for (int o = 0; o < GetOutputs(); ++o) inks[o] = BYTE(values[o] & 0xFF);
}

BOOL CGridSeparationFunc::Trn(const BYTE* grid, BYTE* inks) const {
    // Multiplying by 257 spreads a byte over the full 16 bits: 0 stays 0 and 255 becomes 65535.
    const WORD wide[3] = {WORD(grid[0] * 257), WORD(grid[1] * 257), WORD(grid[2] * 257)};
    Eval16(wide, inks);
    return TRUE;
}

// Returns TRUE with or without a match, so a caller cannot tell the fallback from a found
// coordinate.
BOOL CGridSeparationFunc::Inv(const BYTE* cmyk, BYTE* grid) const {
    WORD bright[3], found[3];
    Brightness(cmyk, bright);
    if (!m_brightness.Invert(bright, found)) {
        for (int o = 0; o < 3; ++o) grid[o] = BYTE(bright[o] >> 8);
        return TRUE;
    }
    // Coordinates found in the border layer come out below 0 or above 255 and are clamped to the
    // cube's face.
    for (int o = 0; o < 3; ++o) grid[o] = BYTE(std::clamp(std::trunc(found[o] * m_indexScale + m_indexOffset), 0.0, 255.0));
    return TRUE;
}

CSeparationSource::CSeparationSource(CInverseUvwSource& inverse, CGridSeparationFunc& separation)
    : CLutSource(3, separation.GetChannels(), inverse.GetGridPoints()), m_inverse(inverse), m_separation(separation) {}

// Continues the inks by point reflection at the face: twice the border value less the value as far
// inside as the box lies outside. For 70000 on one axis the border is 65535 and the mirror 61070;
// inks of 200 and 180 there give 220. Axes that were not clamped keep their coordinate in both
// points.
int CSeparationSource::EvalExtrapolated(const CGridSeparationFunc& separation, const int32_t* box, int32_t* inks) {
    const int c = separation.GetChannels();
    WORD border[3];
    BYTE at[7], mirror[7];
    if (!CUvwModel::ClampTriple(box, border)) {
        separation.Eval16(border, at);
        for (int o = 0; o < c; ++o) inks[o] = at[o];
        return c;
    }
    // Far outside, the mirror point is kept inside the cube as well.
    WORD reflected[3];
    for (int a = 0; a < 3; ++a) reflected[a] = WORD(std::clamp<int32_t>(2 * int32_t(border[a]) - box[a], 0, 65535));
    separation.Eval16(border, at);
    separation.Eval16(reflected, mirror);
    for (int o = 0; o < c; ++o) inks[o] = 2 * int32_t(at[o]) - int32_t(mirror[o]);
    return c;
}

unsigned CB2ASource::InputValue(int index, int channel) const { return m_inverse.InputValue(index, channel); }

// 0 becomes 16 and 255 becomes 239, while 300 would be 278 and is clamped to 255. OutputValue
// undoes this, so the two must use the same margin.
BYTE CB2ASource::EncodeInk(int32_t value) {
    const int32_t encoded = (value * (255 - 2 * kMargin) + 128) / 255 + kMargin;
    return BYTE(std::clamp<int32_t>(encoded, 0, 255));
}

bool CB2ASource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    WORD extended[3];
    const bool ok = m_inverse.GridPoint16(gridIndex, extended);
    int32_t box[3], inks[7];
    m_inverse.NormalizeToBox(extended, box);
    const int c = EvalExtrapolated(box, inks);
    // The inks are written even when the inverse source returned false; the caller gets that
    // result afterwards.
    for (int o = 0; o < c; ++o) out[o] = EncodeInk(inks[o]);
    return ok;
}

unsigned CB2ASource::OutputValue(int index, int /*channel*/) const {
    // Index 16 gives 0 and 239 gives 255; indexes in the margins are clamped to these ends, which
    // drops the extrapolated part.
    const double v = std::floor((index - kMargin) / double(255 - 2 * kMargin) * 255.0 + 0.5);
    return unsigned(std::clamp(v, 0.0, 255.0));
}

CA2BSource::CA2BSource(int gridPoints, CDeviceLabSource& device, CGridSeparationFunc& separation, CProgress* progress)
    : CLutSource(4, 3, gridPoints), m_device(device), m_separation(separation), m_progress(progress) {
    // The total is announced once, so the done counts sent by GridPoint8, index + 1, end exactly
    // at it.
    if (m_progress && IsValid())
        m_progress->MemberNotify(this, CProgress::idTotal, PRGAMOUNT{int64_t(GetEntryCount()), 0});
}

bool CA2BSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    if (m_progress && !m_progress->MemberNotify(this, CProgress::idDone, PRGAMOUNT{int64_t(gridIndex) + 1, 0}))
        return false;
    BYTE cmyk[4], grid[3];
    GridCoords8(gridIndex, cmyk);
    m_separation.Inv(cmyk, grid);
    const WORD wide[3] = {WORD(grid[0] * 257), WORD(grid[1] * 257), WORD(grid[2] * 257)};
    WORD lab[3];
    m_device.Transform(wide, lab);
    for (int o = 0; o < 3; ++o) out[o] = BYTE(lab[o] >> 8);
    return true;
}

CPreviewSource::CPreviewSource(int gridPoints, CInverseUvwSource& inverse, CDeviceLabSource& device)
    : CGridLutSource(3, gridPoints), m_inverse(inverse), m_device(device) {}

unsigned CPreviewSource::InputValue(int index, int channel) const { return m_inverse.InputValue(index, channel); }

bool CPreviewSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    WORD coords[3], extended[3], lab[3];
    GridCoords16(gridIndex, coords);
    m_inverse.GetInverse().Trn(coords, extended);
    BYTE inner[3];
    // Clamping to the measured cube here is what brings an unprintable colour to one the device
    // can print before it is measured again as Lab.
    m_inverse.ToIndex8(extended, inner);
    const WORD wide[3] = {WORD(inner[0] * 257), WORD(inner[1] * 257), WORD(inner[2] * 257)};
    m_device.Transform(wide, lab);
    for (int o = 0; o < 3; ++o) out[o] = BYTE(lab[o] >> 8);
    return true;
}
