/*
 * Checks the fit of primaries, gammas and white to a measured colour cube, together with the edge
 * points it can draw on and the bounded one-dimensional search. Most fits run on a synthetic cube
 * computed from known primaries and gammas, so the results can be compared with the input.
 * Expected values are in 16.16 fixed point, hence the divisions by 65536.
 */
#include "profiler/engine/gamma_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/log_trace.h"
#include "profiler/engine/col_arr.h"

namespace {

// Primaries adapted to D50 (they sum to the D50 white), one per row.
constexpr double kPrimaries[3][3] = {
    {0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7139}};

// The measured cube of an ideal device with those primaries and gammas.
void FillIdealCube(CColArr& measured, int n, const double* gammas) {
    measured.Create(DWORD(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const int coords[3] = {i, j, k};
                double xyz[3] = {0, 0, 0};
                for (int p = 0; p < 3; ++p) {
                    // Each coordinate becomes a drive level from 0 to 1, is raised to its gamma
                    // and weights one row of the primaries. At full drive the rows add up, so Y
                    // reaches 0.2225 + 0.7169 + 0.0606 = 1, stored as 65535. The division needs n
                    // of at least 2.
                    const double linear = std::pow(double(coords[p]) / (n - 1), gammas[p]);
                    for (int c = 0; c < 3; ++c) xyz[c] += linear * kPrimaries[p][c];
                }
                const WORD triple[3] = {WORD(std::lround(xyz[0] * 65535)), WORD(std::lround(xyz[1] * 65535)),
                                        WORD(std::lround(xyz[2] * 65535))};
                measured.SetColorAt(measured.IndexOf(i, j, k), triple);
            }
}

class TraceCapture {
public:
    TraceCapture() {
        SetLogTraceSink([this](const char* text) { m_text += text; });
    }
    // The sink holds a pointer to this object, so it must be taken out before m_text goes away.
    ~TraceCapture() { SetLogTraceSink(nullptr); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

TEST(GammaFit, EdgePointsOfTheCube) {
    // Twelve edges of n points count each of the 8 corners three times, so 16 are taken off: 12 ·
    // 6 − 16 = 56.
    EXPECT_EQ(CubeEdgePoints(6).size(), 56u);
    EXPECT_EQ(CubeEdgePoints(17).size(), 12u * 17 - 16);
    const auto corners = CubeEdgePoints(2);
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_EQ(corners[1], (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(corners[4], (std::array<int, 3>{1, 0, 0}));
    const auto points = CubeEdgePoints(4);
    EXPECT_EQ(points[4], (std::array<int, 3>{0, 1, 0}));  // (0, 0, 0..3), then (0, 1, 0)
}

TEST(GammaFit, IdealDataReproducesPrimariesAndGammas) {
    TraceCapture trace;
    const double gammas[3] = {2.2, 1.8, 2.4};
    for (int n : {2, 6}) {
        CColArr measured;
        FillIdealCube(measured, n, gammas);
        const CColArr device(n);
        LOGCOLORSPACE cs{};
        CIEXYZ white{};
        ASSERT_TRUE(GammaFit(measured, device, &cs, &white)) << n;
        const CIEXYZ* endpoints[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen,
                                      &cs.lcsEndpoints.ciexyzBlue};
        // The primaries above add up to 0.9643 in X, which would be about 63196. The expected
        // 63190 stands for 0.9642, so the fitted endpoints are tied to a fixed white and not
        // simply to the sum of the input.
        EXPECT_NEAR(endpoints[0]->ciexyzX + endpoints[1]->ciexyzX + endpoints[2]->ciexyzX, 63190, 3);
        EXPECT_NEAR(endpoints[0]->ciexyzY + endpoints[1]->ciexyzY + endpoints[2]->ciexyzY, 65536, 3);
        EXPECT_NEAR(endpoints[0]->ciexyzZ + endpoints[1]->ciexyzZ + endpoints[2]->ciexyzZ, 54061, 3);
        EXPECT_NEAR(white.ciexyzY, 65535, 8);
        // At two steps the drive levels are only 0 and 1, which no exponent changes.
        if (n == 2) continue;  // the corners alone say nothing of the gammas
        for (int p = 0; p < 3; ++p) {
            EXPECT_NEAR(endpoints[p]->ciexyzX / 65536.0, kPrimaries[p][0], 0.002) << p;
            EXPECT_NEAR(endpoints[p]->ciexyzY / 65536.0, kPrimaries[p][1], 0.002) << p;
        }
        const DWORD fitted[3] = {cs.lcsGammaRed, cs.lcsGammaGreen, cs.lcsGammaBlue};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(fitted[c] / 65536.0, gammas[c], 0.01) << c;
    }
    EXPECT_NE(trace.Text().find("GammaFitAbweichung: "), std::string::npos);
    EXPECT_NE(trace.Text().find("X-Matrix"), std::string::npos);
}

TEST(GammaFit, DegenerateCubesAreRefused) {
    CColArr flat;
    flat.Create(4);
    const WORD grey[3] = {30000, 30000, 30000};
    // With the same colour in all 4³ = 64 entries there is nothing from which primaries could be
    // told apart.
    for (int i = 0; i < 64; ++i) flat.SetColorAt(i, grey);
    LOGCOLORSPACE cs{};
    CIEXYZ white{};
    EXPECT_FALSE(GammaFit(flat, CColArr(4), &cs, &white));
    EXPECT_FALSE(GammaFit(CColArr(0), CColArr(0), &cs, &white));
    // The measured and the device cube must have the same number of steps.
    EXPECT_FALSE(GammaFit(CColArr(3), CColArr(4), &cs, &white));
    CColArr black;
    black.Create(3);
    const WORD zero[3] = {0, 0, 0};
    for (int i = 0; i < 27; ++i) black.SetColorAt(i, zero);
    EXPECT_FALSE(GammaFit(black, CColArr(3), &cs, &white));
}

TEST(GammaFit, MonitorCubeScalesGammasAndDoublesTheWhite) {
    const double gammas[3] = {2.2, 2.2, 2.2};
    CColArrMonitor monitor;
    FillIdealCube(monitor, 5, gammas);
    // Only the first channel gets a factor, so red must come out as 0.5 · 2.2 = 1.1 while green
    // keeps 2.2.
    monitor.m_gammaFactor[0] = 0.5;
    LOGCOLORSPACE cs{};
    CIEXYZ white{};
    ASSERT_TRUE(monitor.FitColorSpace(&cs, &white));
    EXPECT_NEAR(cs.lcsGammaRed / 65536.0, 1.1, 0.01);
    EXPECT_NEAR(cs.lcsGammaGreen / 65536.0, 2.2, 0.01);
    EXPECT_NEAR(white.ciexyzY, 2 * 65535, 16);
}

TEST(MinimizeBounded, TwoPointSearchWithinBounds) {
    std::vector<double> visited;
    auto parabola = [&visited](double g) {
        visited.push_back(g);
        return (g - 2.2) * (g - 2.2);
    };
    double x = 9.5;
    MinimizeBounded(parabola, &x, 0.1, 10.0);
    ASSERT_GE(visited.size(), 2u);
    // The search evaluates the start value first. The second point lands on the upper bound of
    // 10.0, and no later one may leave the range.
    EXPECT_EQ(visited[0], 9.5);
    EXPECT_EQ(visited[1], 10.0);
    for (double v : visited) EXPECT_TRUE(v >= 0.1 && v <= 10.0) << v;

    visited.clear();
    x = 25.0;
    MinimizeBounded(parabola, &x, 0.1, 10.0);
    // A start value outside the range is pulled to the nearest bound before the first evaluation,
    // here from 25 to 10.
    EXPECT_EQ(visited[0], 10.0);

    // From 1.0 the contractions close in on the minimum.
    x = 1.0;
    MinimizeBounded(parabola, &x, 0.1, 10.0);
    EXPECT_NEAR(x, 2.2, 0.02);
}

}  // namespace
