/*
 * Checks the small conversion functions against values worked out independently: byte tables and
 * their inverses, their 16-bit Lab form, chained functions, the Neugebauer ink model and the gamma
 * table. Trn runs a function forwards and Inv backwards, so several tests send a value through
 * both and allow for the rounding in between. Expected values come from formulas or from searching
 * the tables, not from the functions under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/color/func_16.h"
#include "platform/color/func_8_neugebauer.h"
#include "platform/color/func_8_tab.h"
#include "platform/color/func_lab8_to_lab16.h"
#include "platform/color/gamma_tab.h"
#include "platform/color/lab_xyz16.h"

namespace {

// Lays the channels out one after another, 256 entries each, so entry 64 of channel 2 is at 512 +
// 64. The parameter is a plain function pointer, which a lambda converts to only if it captures
// nothing.
std::vector<BYTE> Tables(int channels, BYTE (*entry)(int channel, int i)) {
    std::vector<BYTE> t(size_t(channels) * 256);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 256; ++i) t[size_t(c) * 256 + i] = entry(c, i);
    return t;
}

// The three shapes cover what makes inversion ambiguous. The square root jumps from 0 to 16
// between its first two entries, leaving values with no exact source; the last table gives 20 for
// both 0 and 1, leaving several sources for one value.
TEST(Func8Tab, MapsChannelsAndInvertsMonotoneTables) {
    // Channel 0 rises with gaps, channel 1 falls, channel 2 rises with flat runs.
    std::vector<BYTE> t = Tables(3, [](int c, int i) {
        return BYTE(c == 0 ? std::lround(std::pow(i / 255.0, 0.5) * 255) : c == 1 ? 255 - i : 20 + i * 200 / 255);
    });
    const CFunc_8Tab tab(3, t.data());
    ASSERT_EQ(tab.GetInputs(), 3);
    const BYTE in[3] = {64, 64, 64};
    BYTE out[3];
    EXPECT_TRUE(tab.Trn(in, out));
    EXPECT_EQ(out[0], t[64]);
    EXPECT_EQ(out[1], 191);
    EXPECT_EQ(out[2], t[512 + 64]);

    const CInversFunc_8 inverse(tab);
    for (int c = 0; c < 3; ++c) {
        const BYTE* table = tab.GetTable(c);
        for (int v = 0; v < 256; ++v) {
            BYTE probe[3] = {BYTE(v), BYTE(v), BYTE(v)}, found[3];
            inverse.Trn(probe, found);
            // Searches the whole table for the smallest possible distance. The inverse may pick
            // any index at that distance, so distances are compared instead of indices.
            int nearest = 256;
            for (int i = 0; i < 256; ++i) nearest = std::min(nearest, std::abs(int(table[i]) - v));
            EXPECT_EQ(std::abs(int(table[found[c]]) - v), nearest) << "channel " << c << " value " << v;
        }
        for (int i = 0; i < 256; ++i) {
            BYTE probe[3] = {table[i], table[i], table[i]}, found[3];
            inverse.Trn(probe, found);
            // Channel 0 also repeats values near its top (253 and 254 both give 254), hence the
            // tolerance of one index. For the flat runs of channel 2 the index is not compared at
            // all, just the value it leads to.
            if (c != 2) EXPECT_LE(std::abs(int(found[c]) - i), 1) << "channel " << c << " index " << i;
            else EXPECT_EQ(table[found[c]], table[i]);
        }
    }
    BYTE back[3];
    EXPECT_TRUE(inverse.Inv(in, back));  // the inverse's inverse is the table
    EXPECT_EQ(back[1], 191);
}

TEST(FuncLab8ToLab16, InterpolatesBetweenLabBytes) {
    // A falling table makes the formula below simple and shows errors in interpolation or scaling
    // at once: an L of 1000 lies between bytes 3 and 4 and must give 64535.
    std::vector<BYTE> falling = Tables(3, [](int, int i) { return BYTE(255 - i); });
    CFuncLab8ToLab16 function(std::make_unique<CFunc_8Tab>(3, falling.data()));
    const WORD inputs[][3] = {{0, 0, 0}, {65535, 0x8000, 0x8000}, {1000, 1000, 1000}, {30000, 0x8040, 0x7fc0}};
    for (const auto& in : inputs) {
        WORD out[3];
        EXPECT_TRUE(function.Trn(in, out));
        // L' = (255 − L/257) × 257, a' = (255 − a/256) × 256: exact up to the rounding of the result.
        EXPECT_NEAR(out[0], 65535 - in[0], 1);
        EXPECT_NEAR(out[1], std::max(0, 65280 - int(in[1])), 1);
        EXPECT_NEAR(out[2], std::max(0, 65280 - int(in[2])), 1);
        WORD back[3];
        EXPECT_TRUE(function.Inv(out, back));
        EXPECT_NEAR(back[0], in[0], 2);
    }
}

TEST(ConcatFunc16, ComposesAndInverts) {
    const CLabXYZ16 labToXyz;
    const CXYZRelToIcc xyzToIcc;
    // The second argument is applied first: Lab goes to XYZ and then to the ICC encoding. Inv has
    // to undo the two in the opposite order.
    const CConcatFunc_16 both(xyzToIcc, labToXyz);
    const WORD lab[3] = {40000, 0x9000, 0x7000};
    WORD viaBoth[3], xyz[3], icc[3], back[3];
    EXPECT_TRUE(both.Trn(lab, viaBoth));
    labToXyz.Trn(lab, xyz);
    xyzToIcc.Trn(xyz, icc);
    // Exact equality holds because the chain performs the same two 16-bit steps. The way back gets
    // a tolerance of 8, since each step rounds.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(viaBoth[i], icc[i]);
    EXPECT_TRUE(both.Inv(viaBoth, back));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], lab[i], 8);
}

TEST(Func8Neugebauer, NominalCornersGiveTheSubtractiveRule) {
    BYTE corners[24];
    for (int corner = 0; corner < 8; ++corner) {
        corners[corner * 3 + 0] = (corner & 4) ? 0 : 255;  // cyan takes red
        corners[corner * 3 + 1] = (corner & 2) ? 0 : 255;
        corners[corner * 3 + 2] = (corner & 1) ? 0 : 255;
    }
    const CFunc_8Neugebauer model(corners);
    ASSERT_EQ(model.GetInputs(), 4);
    ASSERT_EQ(model.GetOutputs(), 3);
    for (int c = 0; c < 256; c += 17)
        for (int k = 0; k < 256; k += 51) {
            const BYTE cmyk[4] = {BYTE(c), BYTE(255 - c), BYTE(c / 2), BYTE(k)};
            BYTE rgb[3];
            model.Trn(cmyk, rgb);
            // Each ink removes its share of one primary and black scales what is left: an ink of
            // 51 with black 51 gives 204 × 204 / 255 = 163.2, so 163. The tolerance is the half
            // count of rounding plus a margin for floating-point error.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], (255 - cmyk[i]) * (255 - k) / 255.0, 0.5 + 1e-9);
        }
    // At a corner the model gives the corner's colour.
    BYTE measured[24];
    for (int i = 0; i < 24; ++i) measured[i] = BYTE(i * 10);
    const CFunc_8Neugebauer real(measured);
    // Magenta and yellow select corner 2 + 1 = 3, whose bytes 9, 10 and 11 hold 90, 100 and 110.
    const BYTE magentaYellow[4] = {0, 255, 255, 0};
    BYTE rgb[3];
    real.Trn(magentaYellow, rgb);
    EXPECT_EQ(rgb[0], 90);
    EXPECT_EQ(rgb[1], 100);
    EXPECT_EQ(rgb[2], 110);
}

TEST(GammaTab, HoldsTheRoundedPowerCurve) {
    const CGammaTab identity(1.0), dark(0.6);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[i], i);
        // An exponent below 1 raises the middle values and leaves the ends in place: 128 gives
        // 168.6, rounded to 169.
        EXPECT_EQ(dark[i], int(std::floor(std::pow(i / 255.0, 0.6) * 255 + 0.5)));
    }
    EXPECT_EQ(dark[0], 0);
    EXPECT_EQ(dark[255], 255);
    EXPECT_EQ(dark[128], 169);
}

}  // namespace
