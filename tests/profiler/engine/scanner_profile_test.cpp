/*
 * Generates scanner and CMYK input profiles from simulated charts and checks them against known
 * colours. ScannedChart takes XYZ patches from the synthetic printer and lets ScanXyz work out the
 * RGB a scanner would report for each, so both grids share one patch index. The accuracy test
 * saves its profile to disk and evaluates it with Little CMS, which makes the check independent of
 * the generator. The other tests look at table sizes, the refusal of an incomplete chart, tags and
 * header fields, an exported colour table read back through an archive, and the RGB matrix
 * functions.
 */
#include "profiler/engine/scanner_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/gamma_fit.h"
#include "profiler/engine/icc_profile_gen.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

// Has to match the white that MeasureChart divides by, because Make multiplies by it to get the
// XYZ back.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// A scanner: linear RGB from XYZ by a matrix, then gamma 1/1.8 and a mild ripple.
void ScanXyz(const double* xyz, WORD* rgb) {
    // Inverse of the primaries (0.45 0.23 0.02), (0.35 0.70 0.12), (0.16 0.07 0.69), one per row.
    const double p[3][3] = {{0.45, 0.23, 0.02}, {0.35, 0.70, 0.12}, {0.16, 0.07, 0.69}};
    // Expands the 3 x 3 determinant along its first row.
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    // xyz = Σ lin[r] × p[r]: solve for lin by Cramer's rule on the transposed system.
    double t[3][3];
    // Each row of p is the XYZ of one primary, so xyz[c] is the sum of lin[r] * p[r][c].
    // Transposing puts the primaries into columns, the form Cramer's rule needs.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t[r][c] = p[c][r];
    // About 0.1607 for these primaries, so the divisions below are well defined.
    const double d = det(t);
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        // Replaces column c by the measured XYZ. The ratio of the two determinants is then the
        // linear amount of primary c.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) m[r][k] = k == c ? xyz[r] : t[r][k];
        // A colour outside the scanner's gamut gives a negative amount, and a fractional power of
        // a negative number is NaN, so the clamp has to come before pow.
        const double lin = std::clamp(det(m) / d, 0.0, 1.0);
        const double v = std::pow(lin, 1 / 1.8);
        // The ripple vanishes at 0 and 1 and is largest in the middle, where 0.5 becomes 0.512 and
        // is stored as 33554. It is too small to make the curve turn back, so a larger v still
        // gives a larger value.
        rgb[c] = WORD(std::lround(std::clamp(v + 0.012 * std::sin(3.14159265 * v), 0.0, 1.0) * 65535));
    }
}

// The two halves of a scanner chart: the same index means the same patch in xyz and in rgb.
struct ScannedChart {
    CColArrGrid xyz, rgb;
    bool Make(int n) {
        // Both grids are created from the same chart text, which is what makes their indexes
        // agree.
        if (!CSyntheticPrinter::MeasureChart(xyz, 3, n) || !rgb.CreateFromDesc(CSyntheticPrinter::ChartText(3, n).c_str()))
            return false;
        for (int index = 0; index < int(xyz.GetCount()); ++index) {
            WORD v[3];
            if (!xyz.GetColorAt(index, v)) return false;
            // The grid stores each component as a fraction of D50 with 65535 for 1, and this
            // undoes that scaling.
            const double x[3] = {v[0] / 65535.0 * kD50[0], v[1] / 65535.0, v[2] / 65535.0 * kD50[2]};
            WORD s[3];
            ScanXyz(x, s);
            rgb.SetColorAt(index, s);
        }
        // Reached only when every patch could be read, so a failed Make does not mark the RGB grid
        // as valid.
        rgb.SetValid(true);
        return true;
    }
};

TEST(ScannerProfile, TableFollowsTheChart) {
    ScannedChart chart;
    ASSERT_TRUE(chart.Make(5));
    CIccProfileGen profile;
    WORD white[3];
    // Patch 0 serves as white for the generator and again for the expected Lab below, so both
    // sides are relative to the same colour.
    ASSERT_TRUE(chart.xyz.GetColorAt(0, white));
    ASSERT_EQ(GenScannerProfile(profile, 17, "scanner", chart.xyz, chart.rgb, white, nullptr), 1);
    TempDir dir;
    const std::string path = dir.file("scanner.icm");
    ASSERT_TRUE(profile.OnSaveDocument(path.c_str()));
    cmsHPROFILE scanner = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(scanner, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The 16-bit RGB format takes the grid's WORD values unchanged. The relative intent maps the
    // medium white to L 100, and the expected value is scaled in the same way.
    cmsHTRANSFORM forward = cmsCreateTransform(scanner, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(forward, nullptr);
    double sum = 0, worst = 0;
    int count = 0;
    for (int index = 0; index < int(chart.xyz.GetCount()); ++index) {
        WORD v[3], rgb[3];
        chart.xyz.GetColorAt(index, v);
        chart.rgb.GetColorAt(index, rgb);
        // For the white patch all three quotients are 1, which gives D50 and so Lab 100, 0, 0.
        const double x[3] = {double(v[0]) / white[0] * kD50[0], double(v[1]) / white[1], double(v[2]) / white[2] * kD50[2]};
        const CieLab truth = XyzToLab(x);
        cmsCIELab got;
        cmsDoTransform(forward, rgb, &got, 1);
        const double e = DeltaE76(truth, {got.L, got.a, got.b});
        sum += e;
        worst = std::max(worst, e);
        ++count;
    }
    // Only the average over the 125 patches is limited. The worst patch goes into the test report
    // as a property and cannot fail the test.
    EXPECT_LT(sum / count, 3.0);
    RecordProperty("worst", std::to_string(worst));
    cmsDeleteTransform(forward);
    cmsCloseProfile(lab);
    cmsCloseProfile(scanner);
}

TEST(ScannerProfile, ExtendedTablesOfAFiveStepChart) {
    ScannedChart chart;
    ASSERT_TRUE(chart.Make(5));
    LOGCOLORSPACE cs{};
    CIEXYZ white{};
    // The fit fills cs and white, which the table source below takes as input, so it has to run
    // first.
    ASSERT_TRUE(GammaFit(chart.xyz, chart.rgb, &cs, &white));
    CScannerA2BSource source(9, cs, white, chart.xyz, chart.rgb, nullptr, nullptr);
    ASSERT_TRUE(source.IsValid());
    EXPECT_EQ(source.GetDeviceTable().GetGridPoints(), 7);
    EXPECT_EQ(source.GetXyzTable().GetGridPoints(), 7);
    // The extended table has 7 points per axis, 343 in all. The chart supplies 5 x 5 x 5 = 125 of
    // them, which leaves 218 for the model.
    EXPECT_EQ(source.GetModelPoints(), 343 - 125);
}

TEST(ScannerProfile, PartlyMeasuredChartIsRefused) {
    ScannedChart chart;
    ASSERT_TRUE(chart.Make(3));
    // Clears the flags of one of the 27 patches, and only on the RGB side. A single gap in either
    // grid is meant to be enough for refusal.
    chart.rgb.GetAt(4)->m_flags = 0;
    CIccProfileGen profile;
    EXPECT_EQ(GenScannerProfile(profile, 9, "scanner", chart.xyz, chart.rgb, nullptr, nullptr), 0);
    // The refused call must not leave a table behind in the profile.
    EXPECT_EQ(profile.FindTag(IccSignature("A2B0")), -1);
}

TEST(CmykInput, CornerBytesAndProfile) {
    CPrinterColArr corners;
    const WORD values[3] = {65535, 0, 32768};
    for (int index = 0; index < 8; ++index) corners.SetColorAt(index, values);
    BYTE bytes[24];
    CornerBytes(corners, bytes);
    // The bytes run opposite to the 16-bit values: 65535 becomes 0 and 0 becomes 255, while 32768
    // lands on 128.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 128);
    CPrinterColArr nominal;
    CIccProfileGen profile;
    ASSERT_EQ(GenCmykInputProfile(profile, "cmyk", nominal), 1);
    EXPECT_EQ(profile.Header().colorSpace, IccSignature("CMYK"));
    // Signatures have four characters, so the blank after RGB is part of the value.
    EXPECT_EQ(profile.Header().pcs, IccSignature("RGB "));
    EXPECT_EQ(profile.GetBlock(profile.GetBlockCount() - 1).m_signature, IccSignature("desc"));
    const BYTE* a2b = profile.GetTagData(IccSignature("A2B0"));
    ASSERT_NE(a2b, nullptr);
    // In the ICC lut8 and lut16 types byte 8 holds the number of input channels and byte 10 the
    // grid points per axis.
    EXPECT_EQ(a2b[8], 4);
    EXPECT_EQ(a2b[10], 4);
}

TEST(CmykInput, ExportWritesOneColourTable) {
    CPrinterColArr nominal;
    TempDir dir;
    const std::string path = dir.file("CmykToRgb.mft");
    ASSERT_EQ(ExportCmykMft(path.c_str(), nominal), 1);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    CFunc_8* function = nullptr;
    // Loading creates the object and hands it over through the pointer, so the test deletes it at
    // the end.
    ar >> function;
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetInputs(), 4);
    EXPECT_EQ(function->GetOutputs(), 3);
    const BYTE paper[4] = {0, 0, 0, 0};
    BYTE rgb[3];
    function->Prepare();
    function->Trn(paper, rgb);
    EXPECT_GT(rgb[0], 200);
    delete function;
    // The folder is never created, so the file cannot be opened for writing and the export reports
    // 0.
    EXPECT_EQ(ExportCmykMft((dir.file("missing") + "/x.mft").c_str(), nominal), 0);
}

TEST(RgbMatrixFunc8, IdentityAndSaturation) {
    const double ones[3] = {1, 1, 1};
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CRgbMatrixFunc8 plain(ones, identity);
    // Covers both ends of the byte range and their neighbours. For 77 the input is 77, 178, 38, so
    // swapped channels would show as well.
    for (int v : {0, 1, 77, 128, 254, 255}) {
        const BYTE in[3] = {BYTE(v), BYTE(255 - v), BYTE(v / 2)};
        BYTE out[3];
        plain.Trn(in, out);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out[c], in[c]) << v;
    }
    // Rows belong to inputs and columns to outputs: output 1 is 255 * -1 + 255 * 1 = 0. Read the
    // other way round, output 0 would be 127.5 and output 1 would be 255, so the two checks also
    // fix the orientation.
    const double heavy[3][3] = {{1.5, -1, 0}, {0, 1, 0}, {0, 0, 1}};
    CRgbMatrixGammaFunc8 mixed(ones, heavy, ones);
    const BYTE in[3] = {255, 255, 0};
    BYTE out[3];
    mixed.Trn(in, out);
    EXPECT_EQ(out[0], 255);  // 1.5 × 255 saturates
    EXPECT_EQ(out[1], 0);    // 255 − 255 + 0 with the negative weight
}

}  // namespace
