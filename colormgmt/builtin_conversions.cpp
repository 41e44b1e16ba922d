// Fixed RGB <-> CMYK rules and the analytic Lab -> sRGB conversion.
#include "colormgmt/builtin_conversions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The table has one entry more than this, so linear 1.0 has its own index, 4096.
constexpr int kGammaSteps = 4096;

// sRGB encoding of linear values 0..1 in kGammaSteps steps.
const std::array<BYTE, kGammaSteps + 1>& GammaTable() {
    // Built on the first call; initialisation of a local static is thread-safe, which matters
    // because rows may be converted on worker threads.
    static const std::array<BYTE, kGammaSteps + 1> table = [] {
        std::array<BYTE, kGammaSteps + 1> t{};
        for (int i = 0; i <= kGammaSteps; ++i) {
            double v = double(i) / kGammaSteps;
            double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            // Adding 0.5 rounds to nearest. Linear 0.5 (i = 2048) encodes to about 0.7354, times
            // 255 is 187.5, plus 0.5 gives 188.
            t[size_t(i)] = BYTE(std::clamp(e * 255.0 + 0.5, 0.0, 255.0));
        }
        return t;
    }();
    return table;
}

// The cube and the straight line meet at 6/29. Black, L = 0, arrives as t = 16/116 = 4/29 and
// gives exactly 0; smaller t gives negative values, which Encode clips.
double LabFInverse(double t) {
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta ? t * t * t : 3.0 * kDelta * kDelta * (t - 4.0 / 29.0);
}

BYTE Encode(const std::array<BYTE, kGammaSteps + 1>& gamma, double linear) {
    // Clipping comes before the index is formed: colours outside sRGB give values below 0 or above
    // 1, which would index outside the table.
    double clipped = std::clamp(linear, 0.0, 1.0);
    return gamma[size_t(clipped * kGammaSteps + 0.5)];
}

void LabToRgbPixel(const std::array<BYTE, kGammaSteps + 1>& gamma, const BYTE* lab, BYTE* rgb) {
    // D50 white of the connection space.
    constexpr double kXn = 0.9642, kZn = 0.8249;
    // Worked white: bytes 255, 128, 128 give L = 100, a = b = 0 and fy = 1, so X, Y, Z equal the
    // white point and all three channels encode to 255.
    double L = lab[0] * (100.0 / 255.0);
    double a = double(lab[1]) - 128.0;
    double b = double(lab[2]) - 128.0;
    double fy = (L + 16.0) / 116.0;
    double X = kXn * LabFInverse(fy + a / 500.0);
    double Y = LabFInverse(fy);
    double Z = kZn * LabFInverse(fy - b / 200.0);
    // XYZ (D50) to linear sRGB: the inverse of the Bradford-adapted sRGB primaries.
    double r = 3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z;
    double g = -0.9787684 * X + 1.9161415 * Y + 0.0334540 * Z;
    double bl = 0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z;
    rgb[0] = Encode(gamma, r);
    rgb[1] = Encode(gamma, g);
    rgb[2] = Encode(gamma, bl);
}

void RgbToCmykPixel(const BYTE* rgb, BYTE* cmyk) {
    BYTE r = BYTE(255 - rgb[0]), g = BYTE(255 - rgb[1]), b = BYTE(255 - rgb[2]);
    // K takes the grey part, so at least one of C, M and Y is 0. RGB 200, 100, 50 inverts to 55,
    // 155, 205; K is 55 and C, M, Y are 0, 100, 150.
    BYTE k = std::min({r, g, b});
    cmyk[0] = BYTE(r - k);
    cmyk[1] = BYTE(g - k);
    cmyk[2] = BYTE(b - k);
    cmyk[3] = k;
}

}  // namespace

void RgbToCmykFixedRow(const BYTE* rgb, BYTE* cmyk, size_t count) {
    for (size_t i = 0; i < count; ++i) RgbToCmykPixel(rgb + 3 * i, cmyk + 4 * i);
}

void CmykToRgbFixedRow(const BYTE* cmyk, BYTE* rgb, size_t count) {
    for (size_t i = 0; i < count; ++i, cmyk += 4, rgb += 3) {
        // K scales all three channels. C = 100 with K = 55 gives 155 * 200 / 255 = 121, the
        // fraction dropped.
        unsigned white = 255u - cmyk[3];
        rgb[0] = BYTE((255u - cmyk[0]) * white / 255u);
        rgb[1] = BYTE((255u - cmyk[1]) * white / 255u);
        rgb[2] = BYTE((255u - cmyk[2]) * white / 255u);
    }
}

void LabToRgbAnalyticRow(const BYTE* lab, BYTE* rgb, size_t count) {
    const auto& gamma = GammaTable();
    for (size_t i = 0; i < count; ++i) LabToRgbPixel(gamma, lab + 3 * i, rgb + 3 * i);
}

void LabToCmykAnalyticRow(const BYTE* lab, BYTE* cmyk, size_t count) {
    const auto& gamma = GammaTable();
    for (size_t i = 0; i < count; ++i) {
        BYTE rgb[3];
        LabToRgbPixel(gamma, lab + 3 * i, rgb);
        RgbToCmykPixel(rgb, cmyk + 4 * i);
    }
}
