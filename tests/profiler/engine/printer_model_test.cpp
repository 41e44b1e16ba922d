/*
 * Checks the stages of the printer model one by one: the tilted Lab space, the chart read as Lab,
 * the extended device cube, gamut clipping, the inverse table and the ink separation. The stages
 * feed one another, from CColArrGrid into CDeviceLabSource, from there into CInverseUvwSource, and
 * from that into the gamut table or CB2ASource. Most charts come from CSyntheticPrinter, and two
 * tests fill a grid by hand with flat or grey patches. Colours travel as three 16-bit words, so
 * tolerances are counted in those steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/log_trace.h"
#include "profiler/engine/byte_tabs.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/device_lab_source.h"
#include "profiler/engine/gamut_clipper.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/inverse_uvw_source.h"
#include "profiler/engine/lab_uvw.h"
#include "profiler/engine/prof_user_parms.h"
#include "profiler/engine/separation_source.h"
#include "tests/profiler/engine/synthetic_printer.h"

namespace {

// The sink holds a pointer to this object, so it must stay where it was built and be declared
// before the code whose messages are wanted. The destructor installs an empty sink and does not
// bring back an earlier one.
struct TraceCapture {
    TraceCapture() { SetLogTraceSink([this](const char* text) { m_text += text; }); }
    ~TraceCapture() { SetLogTraceSink({}); }
    std::string m_text;
};

// L 0..100 is spread over the whole word, so 100 gives 65535. A larger L would wrap in the cast.
WORD Lab16L(double L) { return WORD(std::lround(L * 655.35)); }
// Zero sits at 32768 and one unit is 256 steps: 40 gives 43008 and -30 gives 25088. The value must
// stay below 128, which would give 65536 and wrap to 0.
WORD Lab16ab(double v) { return WORD(std::lround(v * 256.0 + 32768.0)); }

TEST(LabUvw, InverseUndoesTheTiltWithinRounding) {
    // Two Lab triples, (50, 40, -30) and (90, -5, 80); the 2 passed to the constructor counts
    // colours, not words.
    const WORD points[] = {Lab16L(50), Lab16ab(40), Lab16ab(-30), Lab16L(90), Lab16ab(-5), Lab16ab(80)};
    CLabUVW uvw(points, 2);
    EXPECT_LE(uvw.GetHmax(), CLabUVW::kStartLimit);
    EXPECT_GE(uvw.GetHmax(), CLabUVW::kLowestLimit);
    for (double L : {5.0, 30.0, 50.0, 75.0, 96.0})
        for (double a : {-40.0, -3.0, 0.0, 25.0})
            for (double b : {-50.0, 0.0, 7.0, 60.0}) {
                const WORD lab[3] = {Lab16L(L), Lab16ab(a), Lab16ab(b)};
                WORD u[3], back[3];
                // Colours of this raster that the tilted space refuses are skipped; the round trip
                // is only promised where Trn succeeds.
                if (!uvw.Trn(lab, u)) continue;
                ASSERT_TRUE(uvw.Inv(u, back));
                // Three steps are about 0.012 in a or b and under 0.005 in L, which leaves room
                // for rounding in both directions.
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], lab[c], 3) << L << " " << a << " " << b << " " << c;
            }
    // The given colours stay inside 2047..63488.
    for (int p = 0; p < 2; ++p) {
        WORD u[3];
        EXPECT_TRUE(uvw.Trn(points + 3 * p, u));
        for (WORD v : u) {
            // One step wider than the range at each end, for rounding.
            EXPECT_GE(v, 2046);
            EXPECT_LE(v, 63489);
        }
    }
}

TEST(LabUvw, TiltNeverFallsUnderItsFloor) {
    TraceCapture trace;
    // The colours (0, 65535, 0) and (65535, 0, 65535) are opposite corners of the Lab cube, so no
    // tilt above the floor can hold both.
    const WORD extreme[] = {0, 65535, 0, 65535, 0, 65535};
    CLabUVW uvw(extreme, 2);
    EXPECT_DOUBLE_EQ(uvw.GetHmax(), CLabUVW::kLowestLimit);
    // The message is matched literally, so changing its wording in the engine breaks this test.
    EXPECT_NE(trace.m_text.find("Limit unterschritten!"), std::string::npos);
}

TEST(DeviceLabSource, BlackScalingMovesOnlyTheDarkEnd) {
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 5));
    CDeviceLabSource measured(5, grid, 0);
    CDeviceLabSource scaled(5, grid, 100);
    ASSERT_TRUE(measured.IsValid());
    ASSERT_TRUE(scaled.IsValid());
    EXPECT_GT(measured.GetMinimumL(), Lab16L(10));
    EXPECT_LE(scaled.GetMinimumL(), 1);
    WORD white[3], darkest[3];
    // With 5 steps the indices run from 0 to 4. Index 4 on all axes is the bare paper and 0 the
    // fullest inks.
    ASSERT_TRUE(scaled.GridPointAt(4, 4, 4, white));
    EXPECT_EQ(white[0], 65535);
    ASSERT_TRUE(scaled.GridPointAt(0, 0, 0, darkest));
    EXPECT_LE(darkest[0], 1);
    // The middle of the cube must get darker as the dark end is stretched down, while its a value
    // stays exactly the same.
    WORD mid0[3], mid1[3];
    measured.GridPointAt(2, 2, 2, mid0);
    scaled.GridPointAt(2, 2, 2, mid1);
    EXPECT_LT(mid1[0], mid0[0]);
    EXPECT_EQ(mid1[1], mid0[1]);
}

TEST(DeviceLabSource, FlatChartIsLeftUnscaled) {
    CColArrGrid grid;
    ASSERT_TRUE(grid.CreateFromDesc(CSyntheticPrinter::ChartText(4, 3).c_str()));
    const WORD paper[3] = {60000, 62000, 50000};
    // A chart of 3 steps on three axes has 27 patches. With all of them equal to the paper, the
    // lowest L is the white itself and there is no range to stretch.
    for (int i = 0; i < 27; ++i) grid.SetColorAt(i, paper);
    CDeviceLabSource flat(3, grid, 100);
    ASSERT_TRUE(flat.IsValid());
    EXPECT_EQ(flat.GetMinimumL(), 65535);
    // The whole generation runs on it without a fault.
    CIccProfileGen profile;
    CProfUserParms parms;
    EXPECT_EQ(GenCmykOutputProfile(profile, 5, 9, 9, 9, grid, "flat", 100, parms, "", nullptr, nullptr), 1);
}

TEST(UvwModel, BoxConstantsMapTheMeasuredCube) {
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 5));
    CDeviceLabSource device(5, grid, 0);
    CUvwModel model(9, device);
    // With 5 steps this is 131070 / 8 = 16383 after truncation, so the measured cube spans 16383
    // to 49152 on each axis. The 5 must match the step count given to CDeviceLabSource.
    const WORD d = WORD(131070 / (5 + 3));
    BYTE bytes[3];
    const WORD low[3] = {d, d, d}, high[3] = {WORD(65535 - d), WORD(65535 - d), WORD(65535 - d)};
    model.ToIndex8(low, bytes);
    EXPECT_EQ(bytes[0], 0);
    model.ToIndex8(high, bytes);
    EXPECT_EQ(bytes[0], 255);
    int32_t box[3];
    model.NormalizeToBox(low, box);
    EXPECT_EQ(box[0], 0);
    model.NormalizeToBox(high, box);
    EXPECT_EQ(box[0], 65535);
    EXPECT_EQ(model.OutsideAmount(low), 0);
    // A single axis at the border is enough for the full amount, although the other two lie inside
    // the cube.
    const WORD border[3] = {0, 30000, 30000};
    EXPECT_EQ(model.OutsideAmount(border), 65535);
    EXPECT_GT(model.GetVolume(), 0.0);
    // The measured cube is found again through the extended table (the paper white also lies on the
    // flat continuation beyond it, where L cannot grow).
    for (uint32_t index : {31u, 62u, 93u}) {
        WORD lab[3], uvw[3], found[3];
        // In base 5 the indices 31, 62 and 93 are (1,1,1), (2,2,2) and (3,3,3), the inner points
        // of the cube's diagonal.
        device.GridPoint16(index, lab);
        model.LabToUvw(lab, uvw);
        ASSERT_TRUE(model.UvwToDevice(uvw, found));
        EXPECT_EQ(model.OutsideAmount(found), 0) << index;
    }
}

struct ClipFixture : ::testing::Test {
    // The order matters: the inverse source is handed the tables before the clipper takes table 0
    // from them, and the clipper also needs the finished gamut table. The members are declared in
    // the same order, so they are destroyed in reverse, clipper first.
    void SetUp() override {
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 7));
        device = std::make_unique<CDeviceLabSource>(7, grid, 0);
        inverse = std::make_unique<CInverseUvwSource>(17, *device, tables, nullptr);
        gamut = std::make_unique<CGamutTagSource>(17, *inverse);
        clipper = std::make_unique<CGamutClipper>(gamut->GetTable(), tables.GetTable(0), *device);
    }
    CColArrGrid grid;
    CLabSplinByteTabs tables;
    std::unique_ptr<CDeviceLabSource> device;
    std::unique_ptr<CInverseUvwSource> inverse;
    std::unique_ptr<CGamutTagSource> gamut;
    std::unique_ptr<CGamutClipper> clipper;
};

TEST_F(ClipFixture, GamutAmountIsZeroInsideAndSaturatedFarOutside) {
    // No ink is near 0 or 1 except the unused fourth, so the colour lies well inside the gamut.
    // Clip must then return 0 and hand the input back unchanged.
    const double inner[4] = {0.4, 0.3, 0.5, 0};
    const CieLab printable = CSyntheticPrinter::InksToRelativeLab(inner);
    const WORD in[3] = {Lab16L(printable.L), Lab16ab(printable.a), Lab16ab(printable.b)};
    EXPECT_EQ(clipper->Amount(in), 0);
    WORD out[3];
    EXPECT_EQ(clipper->Clip(in, out), 0);
    EXPECT_EQ(std::vector<WORD>(out, out + 3), std::vector<WORD>(in, in + 3));

    const WORD vivid[3] = {Lab16L(50), Lab16ab(120), Lab16ab(-100)};
    EXPECT_GT(clipper->Amount(vivid), 60000);
    ASSERT_EQ(clipper->Clip(vivid, out), 1);
    // The result is the last point outside, close to the boundary.
    EXPECT_GT(clipper->Amount(out), CGamutClipper::kThreshold);
    EXPECT_LT(clipper->Amount(out), 50000);
}

TEST_F(ClipFixture, HueRingTargets) {
    const CGamutPolyeder& ring = clipper->GetPolyeder();
    ASSERT_EQ(ring.GetRingSize(), 36);
    WORD target[3];
    for (double L : {5.0, 50.0, 100.0}) {
        // With a and b both at 0x8000 a grey has no hue to look up. The function returns 0 and
        // sets all three words to 0x8000, L included, whatever L came in.
        const WORD grey[3] = {Lab16L(L), 0x8000, 0x8000};
        EXPECT_EQ(ring.MapToGamutByHue(grey, target), 0);
        EXPECT_EQ(std::vector<WORD>(target, target + 3), std::vector<WORD>(3, 0x8000));
    }
    // A segment owns its starting hue. Steps of 5 reach from entry 0 to 35, the last one, whose
    // segment closes the ring.
    for (int s = 0; s < ring.GetRingSize(); s += 5) EXPECT_EQ(ring.FindHueSegment(ring.GetHue(s)), s) << s;
    // Hues across the seam of ±180 degrees land in the segment that spans it.
    for (double h : {179.9, -179.9}) {
        const int s = ring.FindHueSegment(h);
        // For the last segment s + 1 equals the ring size, so GetHue has to accept that index as
        // well.
        const double start = ring.GetHue(s), end = ring.GetHue(s + 1);
        // Adding 720 keeps fmod's argument positive across the seam: from a start of 175 to -179.9
        // the difference is -354.9, which becomes 365.1 and then 5.1 degrees.
        const double span = std::fmod(end - start + 720.0, 360.0), into = std::fmod(h - start + 720.0, 360.0);
        EXPECT_LE(into, span) << h;
    }
    // A colour far outside on a ring entry's hue gets a target inside, not NaN-born garbage.
    const WORD* red = ring.GetRingEntry(0);
    // Doubles the distance from neutral and keeps L: 40000 becomes 2 * 40000 - 32768 = 47232. The
    // cap stops large values from wrapping in the cast.
    const WORD far[3] = {red[0], WORD(std::min(65535, 2 * red[1] - 0x8000)), WORD(std::min(65535, 2 * red[2] - 0x8000))};
    ring.MapToGamutByHue(far, target);
    EXPECT_LE(clipper->Amount(target), CGamutClipper::kThreshold);
}

TEST(B2ASource, InksKeepAMarginForExtrapolation) {
    // The expected bytes fit 16 + ink * 223 / 255, clamped to 0..255. For -2 the product is -1.7,
    // cut to -1, which gives 15.
    EXPECT_EQ(CB2ASource::EncodeInk(0), 16);
    EXPECT_EQ(CB2ASource::EncodeInk(255), 239);
    EXPECT_EQ(CB2ASource::EncodeInk(-20), 0);
    EXPECT_EQ(CB2ASource::EncodeInk(300), 255);
    EXPECT_EQ(CB2ASource::EncodeInk(-1), 16);  // truncated towards zero, not floored
    EXPECT_EQ(CB2ASource::EncodeInk(-2), 15);
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 3));
    CDeviceLabSource device(3, grid, 0);
    CLabSplinByteTabs tables;
    CInverseUvwSource inverse(5, device, tables, nullptr);
    CGridSeparationFunc separation(*grid.GetDesc());
    CB2ASource b2a(inverse, separation);
    // The output curve takes the margin off again: bytes up to 16 mean no ink and bytes from 239
    // mean full ink.
    for (int i : {0, 10, 16}) EXPECT_EQ(b2a.OutputValue(i, 0), 0u) << i;
    for (int i : {239, 250, 255}) EXPECT_EQ(b2a.OutputValue(i, 3), 255u) << i;
    // Inside the cube: plain interpolation of the nominal inks.
    int32_t inks[4];
    // On a grid axis 0 is full ink and 65535 is none, so this corner prints the first ink alone.
    const int32_t corner[3] = {0, 65535, 65535};
    ASSERT_EQ(b2a.EvalExtrapolated(corner, inks), 4);
    EXPECT_EQ(inks[0], 255);
    EXPECT_EQ(inks[1], 0);
    // Left of the cube the ink keeps rising past 255. The result must stay a signed 32-bit value
    // until EncodeInk clamps it.
    const int32_t beyond[3] = {-8000, 65535, 65535};
    b2a.EvalExtrapolated(beyond, inks);
    EXPECT_GT(inks[0], 255);
}

TEST(GridSeparationFunc, InkBrightnessInvertsToGridCoordinates) {
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 6, 5));
    CGridSeparationFunc separation(*grid.GetDesc());
    ASSERT_EQ(separation.GetChannels(), 6);
    for (BYTE g : {BYTE(0), BYTE(64), BYTE(191), BYTE(255)}) {
        // Three grid axes drive six inks here. The coordinates run against each other so that a
        // swapped axis would show, and the tolerance of 2 covers byte rounding both ways.
        const BYTE coords[3] = {g, BYTE(255 - g), 128};
        BYTE inks[6], back[3];
        separation.Trn(coords, inks);
        EXPECT_EQ(inks[4], 0);
        separation.Inv(inks, back);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], coords[a], 2) << int(g) << " " << a;
    }
}

// Near-neutral data leaves no margin to stretch: the a and b input tables must stay monotone.
TEST(PrinterProfile, NeutralChartKeepsMonotoneInputTables) {
    CColArrGrid grid;
    ASSERT_TRUE(grid.CreateFromDesc(CSyntheticPrinter::ChartText(4, 3).c_str()));
    for (int index = 0; index < 27; ++index) {
        // The values run from 6000 to 58000 and are stored backwards, which puts the brightest at
        // index 0, the paper. Equal X, Y and Z keep all patches neutral relative to it.
        const WORD y = WORD(6000 + index * 2000);
        const WORD xyz[3] = {y, y, y};
        grid.SetColorAt(26 - index, xyz);
    }
    CIccProfileGen profile;
    CProfUserParms parms;
    ASSERT_EQ(GenCmykOutputProfile(profile, 5, 9, 9, 9, grid, "grey", 100, parms, "", nullptr, nullptr), 1);
    const BYTE* b2a = profile.GetTagData(IccSignature("B2A0"));
    ASSERT_NE(b2a, nullptr);
    for (int channel = 0; channel < 3; ++channel) {
        // An 8-bit ICC lookup table has a 48-byte header, followed by 256 bytes of input curve per
        // channel. Equal neighbours are allowed, a falling step is not.
        const BYTE* table = b2a + 48 + 256 * channel;
        for (int i = 1; i < 256; ++i) ASSERT_LE(table[i - 1], table[i]) << channel << " " << i;
    }
}

}  // namespace
