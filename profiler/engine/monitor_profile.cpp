/*
 * Fills a CIccProfileGen with the tags of two kinds of monitor profile. The matrix form writes
 * primaries, white and gammas straight from a colour space. The measured form fits a colour space,
 * adapts the measured cube to D50 and writes it as the RGB to Lab table, then inverts the XYZ
 * values gathered during that write for the Lab to RGB table. That order is fixed, because the
 * second table reads the list that the first fills through its GridPoint16 calls. The gammas live
 * in curves outside the grids, so grid coordinates are linear RGB.
 */
#include "profiler/engine/monitor_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/log_trace.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/icc_profile_gen.h"

namespace {

// Halves round up: 65535.4 gives 65535 without counting as clamped, 65535.5 counts. The negated
// comparison also catches NaN, which becomes 0 and is reported. The flag is set but not cleared
// here, so one flag can collect several calls.
WORD RoundClamp(double v, bool* clamped = nullptr) {
    const double r = std::floor(v + 0.5);
    if (!(r >= 0.0) || r > 65535.0) {
        if (clamped) *clamped = true;
        return r > 65535.0 ? 65535 : 0;
    }
    return WORD(r);
}

CMatrix3 HuntPointerEstevez() {
    CMatrix3 m;
    const double v[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = v[r][c];
    return m;
}

// The gamma is 16.16, so 0x20000 gives 2.0. A gamma of 0 counts as 1.0, which keeps the divisions
// by it finite.
double Gamma(const LOGCOLORSPACE& cs, int channel) {
    const DWORD g = channel == 0 ? cs.lcsGammaRed : channel == 1 ? cs.lcsGammaGreen : cs.lcsGammaBlue;
    return (g ? g : 0x10000) / 65536.0;
}

// A gamma of 0 is written as 1.0, as in Gamma; if the two differed, the curve tags and the lut8
// tables would describe different responses.
void WriteCurves(CIccProfileGen& profile, const LOGCOLORSPACE& cs) {
    const DWORD tags[3] = {IccSignature("rTRC"), IccSignature("gTRC"), IccSignature("bTRC")};
    const DWORD gammas[3] = {cs.lcsGammaRed, cs.lcsGammaGreen, cs.lcsGammaBlue};
    for (int c = 0; c < 3; ++c) profile.SetCurveTag(tags[c], gammas[c] ? gammas[c] : 0x10000, 1);
}

void WritePrimaries(CIccProfileGen& profile, const LOGCOLORSPACE& cs) {
    const DWORD tags[3] = {IccSignature("rXYZ"), IccSignature("gXYZ"), IccSignature("bXYZ")};
    const CIEXYZ* endpoints[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen, &cs.lcsEndpoints.ciexyzBlue};
    for (int c = 0; c < 3; ++c) profile.SetXyzTag(tags[c], endpoints[c]->ciexyzX, endpoints[c]->ciexyzY, endpoints[c]->ciexyzZ);
}

}  // namespace

CVonKriesAdaptFunc::CVonKriesAdaptFunc(const WORD* white) : CFunc_16(3, 3) {
    const CMatrix3 m = HuntPointerEstevez();
    const double d50[3] = {0.9642, 1.0, 0.8249};
    const double w[3] = {white[0] / 32768.0, white[1] / 32768.0, white[2] / 32768.0};
    double coneD50[3], coneWhite[3];
    m.Apply(d50, coneD50);
    m.Apply(w, coneWhite);
    CMatrix3 gains;
    // Each cone is scaled on its own so that the given white lands on D50. A cone response of
    // exactly 0 cannot be divided by and keeps gain 1.
    for (int c = 0; c < 3; ++c) gains(c, c) = coneWhite[c] != 0.0 ? coneD50[c] / coneWhite[c] : 1.0;
    CMatrix3 inverse = CMatrix3::Identity();
    m.Invert(&inverse);
    // Read from the right: XYZ to cones, gains, cones back to XYZ. When no cone response is 0, the
    // white comes out as 0.9642, 1.0, 0.8249, which is 31595, 32768, 27030 in 16 bits.
    m_AdaptMat = inverse * gains * m;
    m_AdaptMat.Dump("m_AdaptMat");
}

BOOL CVonKriesAdaptFunc::Trn(const WORD* in, WORD* out) const {
    // The matrix is linear, so the values go in unscaled and the result keeps 1.0 = 32768.
    const double v[3] = {double(in[0]), double(in[1]), double(in[2])};
    double r[3];
    m_AdaptMat.Apply(v, r);
    bool clamped = false;
    for (int c = 0; c < 3; ++c) out[c] = RoundClamp(r[c], &clamped);
    return !clamped;
}

CMTabLCSRegToXYZ::CMTabLCSRegToXYZ(int gridPoints, const LOGCOLORSPACE& colorSpace, const CColArrMonitor& measured)
    : CMonitorA2BSource(gridPoints, colorSpace, nullptr), m_measured(std::max(gridPoints, 2), 3),
      m_xyzList(size_t(GetEntryCount()) * 3, 0) {
    const int n = std::max(gridPoints, 2);
    for (int c = 0; c < 3; ++c) {
        const double gamma = Gamma(colorSpace, c);
        const double scale = measured.m_gammaFactor[c] > 0.0 ? measured.m_gammaFactor[c] : 1.0;
        m_ratio[c] = scale / gamma;
        // This is the reciprocal of m_ratio: the table leads from drive step to linear value, and
        // Relinearize leads back. With gamma 2.2, factor 1 and n = 3 the entries are 0, 14263 and
        // 65535.
        const double exponent = gamma / scale;
        m_relinear[c].resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_relinear[c][size_t(i)] = WORD(std::floor(std::pow(double(i) / (n - 1), exponent) * 65535.0 + 0.5));
    }
    WORD white[3] = {32768, 32768, 32768};
    // Entry 0 of the measurements serves as the white that is adapted to D50.
    measured.GetColorAt(0, white);
    const CVonKriesAdaptFunc adapt(white);
    std::vector<WORD> values(m_measured.GetEntryCount(), 0);
    WORD* at = values.data();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k, at += 3) {
                WORD xyz[3] = {0, 0, 0};
                measured.GetColor(i, j, k, xyz);
                adapt.Trn(xyz, at);
            }
    m_measured.Define(values.data(), values.size());
    m_measured.GenDelta();
    MfxLogTrace("\nCMTabLCSRegToXYZ:\n");
    m_matrix.Dump("XYZMat");
}

// The power only picks the interval; within it the position is linear between the table entries,
// matching the linear interpolation of the measured grid. With entries 0, 14263, 65535 and x =
// 39899, y × 2 is about 1.6, so idx is 1, the fraction is 25636 / 51272 = 0.5 and the result is
// 1.5 / 2 × 65535, truncated to 49151.
WORD CMTabLCSRegToXYZ::Relinearize(WORD x, int channel) const {
    const std::vector<WORD>& t = m_relinear[channel];
    const int n = int(t.size());
    const double y = std::pow(x / 65535.0, m_ratio[channel]);
    const int idx = int(std::floor(y * (n - 1)));
    if (idx >= n - 1) return 65535;
    const double step = double(t[size_t(idx) + 1]) - double(t[size_t(idx)]);
    // The entries are rounded while idx comes from pow, so x can fall just outside its interval;
    // the clamp holds it there. Equal neighbours give 0 instead of a division by 0.
    const double fraction = step > 0.0 ? std::clamp((double(x) - t[size_t(idx)]) / step, 0.0, 1.0) : 0.0;
    return WORD(std::clamp(std::trunc((idx + fraction) / (n - 1) * 65535.0), 0.0, 65535.0));
}

bool CMTabLCSRegToXYZ::GridPoint16(uint32_t gridIndex, WORD* out) {
    WORD coords[3], drive[3], model[3];
    CGridLutSource::GridCoords16(gridIndex, coords);
    for (int c = 0; c < 3; ++c) drive[c] = Relinearize(coords[c], c);
    m_measured.Trn(drive, out);
    // The matrix model is evaluated only for the trace of its difference; out keeps the measured
    // values.
    CMatrixTrcSource::GridPoint16(gridIndex, model);
    int difference = 0;
    for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(int(out[c]) - int(model[c])));
    MfxLogTrace("i %3u x: %4x %4x %4x v: %4x %4x %4x n: %4x %4x %4x d: %d\n", gridIndex, drive[0], drive[1], drive[2],
                out[0], out[1], out[2], model[0], model[1], model[2], difference);
    for (int c = 0; c < 3; ++c) m_xyzList[size_t(gridIndex) * 3 + size_t(c)] = out[c];
    return true;
}

CMonitorLabB2ASource::CMonitorLabB2ASource(int gridPoints, const LOGCOLORSPACE& colorSpace,
                                           const std::vector<WORD>& xyzList, int measuredPoints)
    : CMonitorB2ASource(gridPoints, colorSpace, nullptr), m_measured(std::max(measuredPoints, 2), 3) {
    // When Define refuses the list there is no octree, and GridPoint8 then uses the fitted matrix
    // at every grid point.
    if (m_measured.Define(xyzList.data(), xyzList.size())) {
        m_measured.GenDelta();
        m_measured.BuildOctree();
    }
    for (int c = 0; c < 3; ++c) {
        // The inverse of the gamma turns linear output back into drive values: with gamma 2.2,
        // index 128 gives 186.
        const double exponent = 1.0 / Gamma(colorSpace, c);
        for (int i = 0; i < 256; ++i) m_curves8[c][i] = BYTE(std::floor(std::pow(i / 255.0, exponent) * 255.0 + 0.5));
    }
}

bool CMonitorLabB2ASource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    WORD lab[3], xyz16[3], xyz[3], e[3], found[3];
    CGridLutSource::GridCoords16(gridIndex, lab);
    m_labXyz.Trn(lab, xyz16);
    m_relToIcc.Trn(xyz16, xyz);
    Evaluate(xyz, e);
    if (m_measured.HasOctree() && m_measured.Invert(xyz, found)) {
        WORD matrix[3];
        int difference = 0;
        for (int c = 0; c < 3; ++c) {
            matrix[c] = e[c];
            // Brings the found RGB into the encoding of Evaluate, so that both paths share the
            // decoding below: 0 becomes 21845 and 65535 becomes 43690.
            e[c] = WORD((uint32_t(found[c]) + 65535u) / 3u);
            difference = std::max(difference, std::abs(int(e[c]) - int(matrix[c])));
        }
        MfxLogTrace("i %3u x: %4x %4x %4x v: %4x %4x %4x n: %4x %4x %4x d: %d\n", gridIndex, found[0], found[1],
                    found[2], e[0], e[1], e[2], matrix[0], matrix[1], matrix[2], difference);
    }
    // Undoes the extended encoding: 21845 gives 0 and 43690 gives 65535 >> 8 = 255. Values of e
    // outside that range are RGB below 0 or above 1 and clamp to the nearest end.
    for (int c = 0; c < 3; ++c) out[c] = BYTE(std::clamp((3 * int(e[c]) - 65535) >> 8, 0, 255));
    return true;
}

int GenMonitorLcsProfile(CIccProfileGen& profile, const char* description, const LOGCOLORSPACE& colorSpace,
                         const LONG* white) {
    profile.DeleteContents();
    profile.SetHeader(IccSignature("mntr"), IccSignature("RGB "), IccSignature("XYZ "), 0);
    profile.SetTextTag(IccSignature("cprt"), kProfileCopyright);
    profile.AddTqz2Tag();
    profile.SetDescTag(description ? description : "");
    profile.SetXyzTag(IccSignature("wtpt"), white[0], white[1], white[2]);
    profile.SetXyzTag(IccSignature("bkpt"), 0, 0, 0);
    WriteCurves(profile, colorSpace);
    WritePrimaries(profile, colorSpace);
    return 1;
}

int GenMonitorLabProfile(CIccProfileGen& profile, int gridPoints, const char* description,
                         const CColArrMonitor& measured) {
    MfxLogTrace("GenMonitorLabProfile\n");
    profile.DeleteContents();
    profile.SetHeader(IccSignature("mntr"), IccSignature("RGB "), IccSignature("Lab "), 0);
    profile.SetTextTag(IccSignature("cprt"), kProfileCopyright);
    profile.AddTqz2Tag();
    LOGCOLORSPACE colorSpace{};
    CIEXYZ white{};
    measured.FitColorSpace(&colorSpace, &white);
    WritePrimaries(profile, colorSpace);
    profile.SetXyzTag(IccSignature("wtpt"), white.ciexyzX, white.ciexyzY, white.ciexyzZ);
    WriteCurves(profile, colorSpace);
    if (measured.IsValid() && measured.GetSteps() >= 2) {
        // The RGB to Lab grid has one point per measured step, whatever gridPoints says. a2b must
        // outlive lab, which only refers to it, and must be written before b2a takes its XYZ list.
        CMTabLCSRegToXYZ a2b(int(measured.GetSteps()), colorSpace, measured);
        CLabOutputSource lab(a2b);
        profile.SetLut8Tag(IccSignature("A2B0"), lab);
        CMonitorLabB2ASource b2a(gridPoints, colorSpace, a2b.GetXyzList(), int(measured.GetSteps()));
        profile.SetLut8Tag(IccSignature("B2A0"), b2a);
    }
    profile.SetDescTag(description ? description : "");
    return 1;
}
