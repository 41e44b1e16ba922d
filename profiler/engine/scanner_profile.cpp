/*
 * Builds scanner and CMYK input profiles, and the CMYK colour table file. For a measured chart,
 * GenScannerProfile fits a matrix and gammas, then samples CScannerA2BSource for the A2B0 table:
 * that source looks up where a scanned RGB lies in the chart and reads the measured XYZ at the
 * same place, with the fitted model as fallback. The CMYK paths share CornerBytes and a Neugebauer
 * model of eight corners. The two RGB function classes stand apart and map bytes through gamma
 * tables and a fixed-point matrix.
 */
#include "profiler/engine/scanner_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/log_trace.h"
#include "platform/base/progress.h"
#include "platform/color/func_8_neugebauer.h"
#include "platform/color/gamma_tab.h"
#include "platform/color/icc_profile.h"
#include "platform/color/mft_8.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/gamma_fit.h"
#include "profiler/engine/icc_profile_gen.h"

namespace {

constexpr double kD50X = 0.9642, kD50Z = 0.8249;

// Cuts the fraction and holds the result in 16 bits; the negated test also sends NaN to 0.
WORD Limit(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 65535;
    return WORD(v);
}

void WriteMatrixTrc(CIccProfileGen& profile, const LOGCOLORSPACE& cs) {
    const DWORD xyzTags[3] = {IccSignature("rXYZ"), IccSignature("gXYZ"), IccSignature("bXYZ")};
    const DWORD trcTags[3] = {IccSignature("rTRC"), IccSignature("gTRC"), IccSignature("bTRC")};
    const CIEXYZ* endpoints[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen, &cs.lcsEndpoints.ciexyzBlue};
    const DWORD gammas[3] = {cs.lcsGammaRed, cs.lcsGammaGreen, cs.lcsGammaBlue};
    for (int c = 0; c < 3; ++c) profile.SetXyzTag(xyzTags[c], endpoints[c]->ciexyzX, endpoints[c]->ciexyzY, endpoints[c]->ciexyzZ);
    // A gamma of 0 is written as 0x10000, which is 1.0 in 16.16, so the curve is linear.
    for (int c = 0; c < 3; ++c) profile.SetCurveTag(trcTags[c], gammas[c] ? gammas[c] : 0x10000, 1);
}

void StartProfile(CIccProfileGen& profile, DWORD colorSpace, DWORD pcs) {
    profile.DeleteContents();
    profile.SetHeader(IccSignature("scnr"), colorSpace, pcs, 0);
    profile.SetTextTag(IccSignature("cprt"), kProfileCopyright);
    profile.AddTqz2Tag();
}

bool FineComplete(const CColArrGrid& grid, int n) {
    WORD v[3];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                if (!grid.GetColorFine(i, j, k, v)) return false;
    return true;
}

}  // namespace

// Builds two tables of the same shape, device RGB in m_device and XYZ in m_xyz, so that a position
// found in the first can be used in the second. When the checks fail both stay null, so the table
// getters may only be used on a valid source.
CScannerA2BSource::CScannerA2BSource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ& fittedWhite,
                                     const CColArrGrid& xyzGrid, const CColArrGrid& rgbGrid, const WORD* chartWhite,
                                     CProgress* progress)
    : CMatrixTrcSource(gridPoints, colorSpace, nullptr), m_progress(progress),
      m_white{double(fittedWhite.ciexyzX), double(fittedWhite.ciexyzY), double(fittedWhite.ciexyzZ)} {
    const CGridDesc1* desc = rgbGrid.GetDesc();
    const int n = desc ? desc->GetSteps(1) : 0;
    if (n < 2 || !xyzGrid.GetDesc() || xyzGrid.GetDesc()->GetSteps(1) != n || !FineComplete(rgbGrid, n) ||
        !FineComplete(xyzGrid, n) || m_white[0] <= 0 || m_white[1] <= 0 || m_white[2] <= 0) {
        MfxLogTrace("CScannerA2BSource: the chart is not measured whole\n");
        Invalidate();
        return;
    }
    // Turns values relative to the fitted white into values relative to the chart white. Without a
    // chart white, or with a zero in it, the scale stays 1.
    if (chartWhite && chartWhite[0] && chartWhite[1] && chartWhite[2])
        for (int c = 0; c < 3; ++c) m_scale[c] = m_white[c] / chartWhite[c];
    if (m_progress) m_progress->MemberNotify(this, CProgress::idTotal, PRGAMOUNT{int64_t(GetEntryCount()), 0});

    CMft3_16 scanned(n, 3);
    std::vector<WORD> values(scanned.GetEntryCount());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) rgbGrid.GetColorFine(i, j, k, &values[scanned.PointIndex(i, j, k) * 3]);
    scanned.Define(values.data(), values.size());
    m_device = std::make_unique<COctreeMft>(n + 2, 3);
    m_device->CopyWithBorder(scanned);

    // One extra layer on each side of the chart: n = 5 gives e = 7, where indices 1..5 are
    // measured points and 0 and 6 are border. Of the 343 points, 218 then come from the model.
    const int e = n + 2;
    m_xyz = std::make_unique<CMft3_16>(e, 3);
    std::vector<WORD> xyz(m_xyz->GetEntryCount());
    const COctreeMft& device = *m_device;
    for (int r = 0; r < e; ++r)
        for (int s = 0; s < e; ++s)
            for (int t = 0; t < e; ++t) {
                WORD* out = &xyz[m_xyz->PointIndex(r, s, t) * 3];
                const WORD* rgb = device.GetEntry(r, s, t);
                WORD model[3];
                ModelXyz(rgb, model);
                const bool interior = r >= 1 && r <= n && s >= 1 && s <= n && t >= 1 && t <= n;
                if (interior) {
                    xyzGrid.GetColorFine(r - 1, s - 1, t - 1, out);
                    MfxLogTrace("i: %2d %2d %2d    %3d %3d %3d   %5.2f %5.2f %5.2f   %5.2f %5.2f %5.2f\n", r, s, t,
                                rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8, model[0] * 96.42 / 65535, model[1] * 100.0 / 65535,
                                model[2] * 82.49 / 65535, out[0] * 96.42 / 65535, out[1] * 100.0 / 65535,
                                out[2] * 82.49 / 65535);
                } else {
                    for (int c = 0; c < 3; ++c) out[c] = model[c];
                    ++m_modelPoints;
                    MfxLogTrace("i: %2d %2d %2d    %3d %3d %3d   %5.2f %5.2f %5.2f\n", r, s, t, rgb[0] >> 8, rgb[1] >> 8,
                                rgb[2] >> 8, model[0] * 96.42 / 65535, model[1] * 100.0 / 65535, model[2] * 82.49 / 65535);
                }
            }
    // Runs once both tables hold their entries; GridPoint16 then searches m_device and
    // interpolates in m_xyz.
    m_xyz->Define(xyz.data(), xyz.size());
    m_xyz->GenDelta();
    m_device->GenDelta();
    m_device->BuildOctree();
}

CScannerA2BSource::~CScannerA2BSource() = default;

// The fitted model's XYZ of device values, in the units of the measured grid.
void CScannerA2BSource::ModelXyz(const WORD* device, WORD* xyz16) const {
    WORD linear[3], xyz[3];
    // The curves have one entry per 8-bit device value, so only the high byte selects.
    for (int c = 0; c < 3; ++c) linear[c] = m_curves[c][device[c] >> 8];
    Evaluate(linear, xyz);
    // Evaluate answers with 1.0 = 32768 relative to D50; dividing by D50 and multiplying by the
    // fitted white gives measured units. With a white Y of 60000, a model Y of 16384 becomes
    // 30000.
    xyz16[0] = Limit(m_white[0] * xyz[0] / (kD50X * 32768.0));
    xyz16[1] = Limit(m_white[1] * xyz[1] / 32768.0);
    xyz16[2] = Limit(m_white[2] * xyz[2] / (kD50Z * 32768.0));
}

// Progress is told before the point is computed, and a zero answer from it aborts the table.
bool CScannerA2BSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    if (m_progress && !m_progress->MemberNotify(this, CProgress::idDone, PRGAMOUNT{int64_t(gridIndex) + 1, 0}))
        return false;
    WORD rgb[3], position[3], xyz[3];
    CGridLutSource::GridCoords16(gridIndex, rgb);
    if (m_device->Invert(rgb, position)) {
        m_xyz->Trn(position, xyz);
    } else {
        // Not reached by the scanned chart nor its border: the fitted model.
        ModelXyz(rgb, xyz);
    }
    // Y example: 30000 with a fitted white of 60000 gives 16384; a chart white of 50000 makes the
    // scale 1.2 and the result 19660, which is 0.6 of 32768.
    const double unit[3] = {kD50X * 32768.0, 32768.0, kD50Z * 32768.0};
    for (int c = 0; c < 3; ++c) {
        const WORD relative = Limit(std::trunc(xyz[c] / m_white[c] * unit[c]));
        out[c] = Limit(std::trunc(relative * m_scale[c]));
    }
    return true;
}

// The complement is taken, so 65535 becomes 0 and 0 becomes 255. Corner (1, 0, 1) has index 5 and
// fills bytes 15 to 17.
void CornerBytes(const CColArr& corners, BYTE* bytes) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                WORD v[3] = {0, 0, 0};
                corners.GetColor(i, j, k, v);
                BYTE* at = bytes + ((i * 2 + j) * 2 + k) * 3;
                for (int c = 0; c < 3; ++c) at[c] = BYTE(255 - uint32_t(v[c]) * 255u / 65535u);
            }
}

CCmykInputSource::CCmykInputSource(const CColArr& corners) : CLutSource(4, 3, 4) {
    BYTE bytes[24];
    CornerBytes(corners, bytes);
    m_model = std::make_unique<CFunc_8Neugebauer>(bytes);
}

CCmykInputSource::~CCmykInputSource() = default;

bool CCmykInputSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    BYTE cmyk[4];
    GridCoords8(gridIndex, cmyk);
    m_model->Trn(cmyk, out);
    return true;
}

CRgbMatrixFunc8::CRgbMatrixFunc8(const double* gammas, const double matrix[3][3]) : CFunc_8(3, 3) {
    SetInputGammas(gammas);
    SetMatrix(matrix);
}

// Needs a positive gamma, which keeps 0 and 255 in place and the rest between them; with 2.2,
// entry 128 becomes 56.
void CRgbMatrixFunc8::FillGammaTable(BYTE* table, double gamma) {
    for (int i = 0; i < 256; ++i) table[i] = BYTE(std::floor(std::pow(i / 255.0, gamma) * 255.0 + 0.5));
}

void CRgbMatrixFunc8::SetInputGammas(const double* gammas) {
    for (int c = 0; c < 3; ++c) FillGammaTable(m_input + 256 * c, gammas[c]);
}

// matrix[r][c] is the weight of input r in output c, so the input acts as a row vector. Storing by
// column puts the three weights of one output side by side for Trn.
void CRgbMatrixFunc8::SetMatrix(const double matrix[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_k[c * 3 + r] = LONG(std::trunc(matrix[r][c] * 65536.0));
}

// The inputs are looked up before anything is written, so in and out may be the same buffer.
// Weights of 0.5 on bytes 200, 100 and 50 give 175; sums outside 0..255 are clamped.
BOOL CRgbMatrixFunc8::Trn(const BYTE* in, BYTE* out) const {
    const int64_t x[3] = {m_input[in[0]], m_input[256 + in[1]], m_input[512 + in[2]]};
    for (int c = 0; c < 3; ++c) {
        const int64_t v = (x[0] * m_k[c * 3] + x[1] * m_k[c * 3 + 1] + x[2] * m_k[c * 3 + 2]) / 65536;
        out[c] = BYTE(std::clamp<int64_t>(v, 0, 255));
    }
    return TRUE;
}

CRgbMatrixGammaFunc8::CRgbMatrixGammaFunc8(const double* gammas, const double matrix[3][3], const double* outputGammas)
    : CRgbMatrixFunc8(gammas, matrix) {
    SetOutputGammas(outputGammas);
}

void CRgbMatrixGammaFunc8::SetOutputGammas(const double* gammas) {
    for (int c = 0; c < 3; ++c) FillGammaTable(m_output + 256 * c, gammas[c]);
}

// The matrix result is already clamped to a byte, so it can index the output table directly.
BOOL CRgbMatrixGammaFunc8::Trn(const BYTE* in, BYTE* out) const {
    CRgbMatrixFunc8::Trn(in, out);
    for (int c = 0; c < 3; ++c) out[c] = m_output[256 * c + out[c]];
    return TRUE;
}

// Matrix and curves only, hence XYZ as connection space; the white is written as given.
int GenScannerLcsProfile(CIccProfileGen& profile, const char* description, const LOGCOLORSPACE& colorSpace,
                         const CIEXYZ& white) {
    StartProfile(profile, IccSignature("RGB "), IccSignature("XYZ "));
    WriteMatrixTrc(profile, colorSpace);
    profile.SetXyzTag(IccSignature("wtpt"), white.ciexyzX, white.ciexyzY, white.ciexyzZ);
    profile.SetDescTag(description ? description : "");
    return 1;
}

// The profile is emptied before the fit, so a return of 0 leaves it with only the tags written up
// to then.
int GenScannerProfile(CIccProfileGen& profile, int gridPoints, const char* description, const CColArrGrid& xyzGrid,
                      const CColArrGrid& rgbGrid, const WORD* chartWhite, CProgress* progress) {
    MfxLogTrace("GenScannerProfile\n");
    StartProfile(profile, IccSignature("RGB "), IccSignature("Lab "));
    profile.SetDescTag(description ? description : "");
    LOGCOLORSPACE colorSpace{};
    CIEXYZ white{};
    if (!GammaFit(xyzGrid, rgbGrid, &colorSpace, &white)) return 0;
    WriteMatrixTrc(profile, colorSpace);
    WORD c[3] = {0, 0, 0};
    if (chartWhite)
        for (int a = 0; a < 3; ++a) c[a] = chartWhite[a];
    else
        xyzGrid.GetColorAt(0, c);
    // Measured X and Z are fractions of the D50 white, while the tag wants them in 16.16: an X of
    // 65535 becomes 63189, about 0.9642.
    profile.SetXyzTag(IccSignature("wtpt"), LONG(std::floor(c[0] * kD50X + 0.5)), LONG(c[1]),
                      LONG(std::floor(c[2] * kD50Z + 0.5)));
    if (progress) progress->Start(0);
    CScannerA2BSource source(gridPoints, colorSpace, white, xyzGrid, rgbGrid, c, progress);
    if (!source.IsValid()) {
        // Both ways out after Start must call End.
        if (progress) progress->End();
        return 0;
    }
    // Converts the source's XYZ to Lab, the connection space set in the header.
    CLabOutputSource lab(source);
    profile.SetLut8Tag(IccSignature("A2B0"), lab);
    if (progress) progress->End();
    return 1;
}

// The header names RGB as the connection space, so A2B0 yields RGB bytes from the model.
int GenCmykInputProfile(CIccProfileGen& profile, const char* description, const CColArr& corners) {
    StartProfile(profile, IccSignature("CMYK"), IccSignature("RGB "));
    CCmykInputSource source(corners);
    profile.SetLut8Tag(IccSignature("A2B0"), source);
    profile.SetDescTag(description ? description : "");
    return 1;
}

int ExportCmykMft(const char* path, const CColArr& corners) {
    constexpr int kPoints = 7;
    CMft4_8 table(kPoints, 3);
    BYTE bytes[24];
    CornerBytes(corners, bytes);
    const CFunc_8Neugebauer model(bytes);
    static const CGammaTab gamma(0.6);
    std::vector<BYTE> values(size_t(kPoints) * kPoints * kPoints * kPoints * 3);
    // Visits 7⁴ = 2401 points of three bytes; the gamma is applied to the model's output, not to
    // the inks.
    for (size_t index = 0; index * 3 < values.size(); ++index) {
        BYTE cmyk[4];
        table.GenGridPoint(index, cmyk);
        BYTE* out = &values[index * 3];
        model.Trn(cmyk, out);
        for (int c = 0; c < 3; ++c) out[c] = gamma[out[c]];
    }
    if (!table.Define(values.data(), values.size())) return 0;
    CSaveFile file;
    if (!file.Create(path)) return 0;
    try {
        // With bNoFlushOnDelete, an archive destroyed by an exception does not write its buffer to
        // the file. On success Close must therefore flush it before Commit.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar.WriteObject(&table);
        ar.Close();
        file.Commit();
    } catch (const CException&) {
        file.Abort();
        return 0;
    }
    return 1;
}
