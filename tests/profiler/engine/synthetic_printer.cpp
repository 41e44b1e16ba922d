/*
 * Computes the colours a simulated press would print, so that generator tests know the right
 * answer for every ink mix. InksToXyz holds the model, and the Lab functions, the chart filler and
 * the CGATS writer all go through it. MeasureChart stores the results in a grid as 16-bit
 * fractions of D50, whereas WriteTi3 takes only the ink steps from the grid's description and
 * computes the colours again at full precision. Nothing is kept between calls, so equal inks give
 * equal colours.
 */
#include "tests/profiler/engine/synthetic_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "profiler/engine/col_arr_grid.h"

namespace {

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
// Colours are averaged as square roots and squared afterwards. Both steps use this constant, so a
// solid primary comes out as itself.
constexpr double kYuleNielsen = 2.0;

// Paper, C, M, Y, MY, CY, CM, CMY: the Neugebauer primaries. The paper has the chromaticity of D50,
// so that every adaptation method agrees on the relative colours.
constexpr CieLab kPrimaries[8] = {{96, 0, 0},    {56, -36, -48}, {49, 72, -4}, {89, -5, 90},
                                  {48, 66, 46},  {51, -62, 26},  {26, 20, -44}, {16, 1, -1}};

// The CIE curve: a cube root above about 0.008856 and a straight line below, where the cube root
// would get too steep. The two pieces meet at 6/29.
double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
// Tests the cube of f against the same threshold, so each value goes back through the branch it
// came from.
double LabFInverse(double f) { return f * f * f > 216.0 / 24389.0 ? f * f * f : (116.0 * f - 16.0) * 27.0 / 24389.0; }

// Keeps 0 and 1 fixed and raises the tones between them: 0.5 prints as about 0.67. The clamp keeps
// the base of the power from going negative.
double DotGain(double ink) { return 1.0 - std::pow(1.0 - std::clamp(ink, 0.0, 1.0), 1.6); }

}  // namespace

CieLab XyzToLab(const double* xyz) {
    // Expects XYZ with Y = 1 for white. D50 itself gives 1 for all three terms and so Lab 100, 0,
    // 0.
    const double fx = LabF(xyz[0] / kD50[0]), fy = LabF(xyz[1] / kD50[1]), fz = LabF(xyz[2] / kD50[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

void LabToXyz(const CieLab& lab, double* xyz) {
    const double fy = (lab.L + 16.0) / 116.0;
    const double f[3] = {fy + lab.a / 500.0, fy, fy - lab.b / 200.0};
    for (int c = 0; c < 3; ++c) xyz[c] = LabFInverse(f[c]) * kD50[c];
}

double DeltaE76(const CieLab& x, const CieLab& y) { return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b)); }

void CSyntheticPrinter::InksToXyz(const double* inks, double* xyz) {
    // The caller must pass four inks, since black is read further down even for a three-ink chart.
    const double c = DotGain(inks[0]), m = DotGain(inks[1]), y = DotGain(inks[2]);
    // Demichel weights of paper, C, M, Y, MY, CY, CM, CMY.
    const double w[8] = {(1 - c) * (1 - m) * (1 - y), c * (1 - m) * (1 - y), (1 - c) * m * (1 - y), (1 - c) * (1 - m) * y,
                         (1 - c) * m * y,             c * (1 - m) * y,       c * m * (1 - y),       c * m * y};
    double sum[3] = {0, 0, 0};
    for (int p = 0; p < 8; ++p) {
        double primary[3];
        LabToXyz(kPrimaries[p], primary);
        for (int a = 0; a < 3; ++a) sum[a] += w[p] * std::pow(primary[a], 1.0 / kYuleNielsen);
    }
    // Black is not one of the primaries. It scales X, Y and Z alike, down to 0.15 at full ink, so
    // it darkens without changing the chromaticity.
    const double k = 1.0 - 0.85 * DotGain(inks[3]);
    for (int a = 0; a < 3; ++a) xyz[a] = std::pow(sum[a], kYuleNielsen) * k;
}

CieLab CSyntheticPrinter::InksToLab(const double* inks) {
    double xyz[3];
    InksToXyz(inks, xyz);
    return XyzToLab(xyz);
}

CieLab CSyntheticPrinter::InksToRelativeLab(const double* inks) {
    double xyz[3], paper[3];
    const double none[4] = {0, 0, 0, 0};
    InksToXyz(inks, xyz);
    InksToXyz(none, paper);
    // Dividing by the paper puts bare paper exactly on D50, so its L of 96 becomes 100.
    for (int a = 0; a < 3; ++a) xyz[a] = xyz[a] / paper[a] * kD50[a];
    return XyzToLab(xyz);
}

std::string CSyntheticPrinter::ChartText(int channels, int n) {
    // The chart is a single row with a column for each fine patch, 125 of them for n = 5.
    return "CGR1\nid 27\nrows 1\ncolumns " + std::to_string(n * n * n) + "\nchannels " + std::to_string(channels) +
           "\nF " + std::to_string(n) + "\n";
}

bool CSyntheticPrinter::MeasureChart(CColArrGrid& grid, int channels, int n) {
    if (!grid.CreateFromDesc(ChartText(channels, n).c_str())) return false;
    const CGridDesc1& desc = *grid.GetDesc();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                WORD values[CGridDesc1::kMaxChannels] = {};
                desc.GetFineValue(i, j, k, values);
                double inks[4] = {0, 0, 0, 0};
                // Device values run to 255 for full ink. Inks the chart lacks stay 0, and channels
                // after the fourth are ignored because the model has no place for them.
                for (int c = 0; c < std::min(channels, 4); ++c) inks[c] = values[c] / 255.0;
                double xyz[3];
                InksToXyz(inks, xyz);
                WORD xyz16[3];
                // Bare paper has Y = (112/116)³, about 0.9001, and is stored as 58987 in all three
                // components. Clamping before the conversion keeps a value above white from
                // wrapping around in the WORD.
                for (int a = 0; a < 3; ++a) xyz16[a] = WORD(std::lround(std::clamp(xyz[a] / kD50[a], 0.0, 1.0) * 65535.0));
                grid.SetColorAt(desc.FineIndex(i, j, k), xyz16);
            }
    grid.SetValid(true);
    return true;
}

bool WriteTi3(const std::string& path, const CColArrGrid& grid, bool relative) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const CGridDesc1& desc = *grid.GetDesc();
    // One step count serves all three loops, so the chart must have equal steps on its axes, as
    // ChartText describes it.
    const int n = desc.GetSteps(1);
    std::fprintf(file,
                 "CTI3\n\nDESCRIPTOR \"synthetic printer\"\nORIGINATOR \"calderine tests\"\nDEVICE_CLASS \"OUTPUT\"\n"
                 "COLOR_REP \"CMYK_XYZ\"\n\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\n"
                 "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n\n"
                 "NUMBER_OF_SETS %d\nBEGIN_DATA\n",
                 n * n * n);
    int id = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                WORD values[CGridDesc1::kMaxChannels] = {};
                desc.GetFineValue(i, j, k, values);
                double inks[4] = {values[0] / 255.0, values[1] / 255.0, values[2] / 255.0, values[3] / 255.0};
                double xyz[3];
                CSyntheticPrinter::InksToXyz(inks, xyz);
                // The relative Lab goes back to XYZ against D50, so the paper line reads 96.42,
                // 100 and 82.49.
                if (relative) LabToXyz(CSyntheticPrinter::InksToRelativeLab(inks), xyz);
                // The values must follow the order of the data format in the header, and the loops
                // write exactly the n³ lines announced there.
                std::fprintf(file, "%d %.4f %.4f %.4f %.4f %.5f %.5f %.5f\n", id++, inks[0] * 100, inks[1] * 100,
                             inks[2] * 100, inks[3] * 100, xyz[0] * 100, xyz[1] * 100, xyz[2] * 100);
            }
    std::fprintf(file, "END_DATA\n");
    // Closing flushes what is still buffered, so a write error at that point also makes the result
    // false.
    return std::fclose(file) == 0;
}
