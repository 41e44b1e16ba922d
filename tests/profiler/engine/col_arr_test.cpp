/*
 * Checks the colour cube, its monitor and printer variants, the colour space record and the chart
 * grid that adds a patch description to the cube. The cube lies in reverse order, full colour
 * first, and each entry knows whether it has data, apart from the validity of the whole array. The
 * grid tests build a chart from text, derive its nominal colours with SetNominal and then compare,
 * store or damage the result. Array, grid and record all pass through the same in-memory archive
 * helpers.
 */
#include "profiler/engine/col_arr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/image/bitim_base.h"
#include "platform/measure/rgb_from_bitim.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/log_color_space.h"
#include "tests/profiler/engine/engine_fixture.h"

namespace {

// Two rows of five: two coarse patches, a free colour and the 2³ fine grid.
const char* const kSmallChart =
    "CGR1\n"
    "id 77\n"
    "rows 2\n"
    "columns 5\n"
    "channels 4\n"
    "steps 5\n"
    "P 0 4 0 0  0 255 255 0\n"
    "P 2 300 128 7  10 20 30 40  # the low byte of 300 is 44\n"
    "F 2\n";

// One row holds a single coarse patch followed by the n³ fine patches, so n = 2 gives 9 columns
// and n = 9 gives 730.
std::string ChartWithFineSteps(int n) {
    const int patches = n * n * n + 1;
    return "CGR1\nid 5\nrows 1\ncolumns " + std::to_string(patches) + "\nchannels 3\nsteps 2\nP 0 1 0 1 0 0 0\nF " +
           std::to_string(n) + "\n";
}

TEST(ColArr, NominalCubeIsStoredInReverseOrder) {
    CColArr cube(2);
    ASSERT_EQ(cube.GetCount(), 8u);
    EXPECT_TRUE(cube.IsValid());
    WORD c[3];
    ASSERT_TRUE(cube.GetColorAt(0, c));
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[2], 65535);
    ASSERT_TRUE(cube.GetColorAt(7, c));
    EXPECT_EQ(c[0] | c[1] | c[2], 0);
    // The index counts down from the last entry: 7 − (0·4 + 0·2 + 1) = 6, and (1, 1, 1) comes out
    // at 0. The last coordinate runs fastest.
    EXPECT_EQ(cube.IndexOf(0, 0, 1), 6);
    EXPECT_EQ(cube.IndexOf(1, 1, 1), 0);
    // Fewer than two steps cannot span a range, so such a cube has no entries, and a refused read
    // leaves the caller's triple untouched.
    for (int n : {0, 1}) {
        CColArr empty(n);
        EXPECT_EQ(empty.GetCount(), 0u);
        EXPECT_FALSE(empty.IsValid());
        WORD untouched[3] = {1, 2, 3};
        EXPECT_FALSE(empty.GetColor(0, 0, 0, untouched));
        EXPECT_EQ(untouched[0], 1);
    }
    CColArr five(5);
    ASSERT_TRUE(five.GetColor(2, 4, 1, c));
    // Nominal values are cut off, not rounded: 2 · 65535 / 4 = 32767.5 becomes 32767, and 65535 /
    // 4 = 16383.75 becomes 16383.
    EXPECT_EQ(c[0], 32767);
    EXPECT_EQ(c[1], 65535);
    EXPECT_EQ(c[2], 16383);
}

TEST(ColArr, InvalidEntriesLeaveTheTripleAlone) {
    CColArr cube;
    // Unlike the constructor with a step count, Create makes the 27 entries without giving them
    // colours, so reads fail until SetColorAt fills an entry.
    cube.Create(3);
    EXPECT_EQ(cube.GetCount(), 27u);
    EXPECT_FALSE(cube.IsValid());
    WORD c[3] = {9, 9, 9};
    EXPECT_FALSE(cube.GetColor(1, 1, 1, c));
    EXPECT_EQ(c[0], 9);
    const WORD set[3] = {1, 2, 3};
    cube.SetColorAt(cube.IndexOf(1, 1, 1), set);
    cube.SetColorAt(27, set);  // outside: ignored
    ASSERT_TRUE(cube.GetColor(1, 1, 1, c));
    EXPECT_EQ(c[2], 3);
}

TEST(ColArr, SerialisesEntriesAsObjectsAndSetsValidOnlyForData) {
    CColArr nominal(3);
    nominal.SetValid(false);
    const std::vector<BYTE> bytes = StoreBytes(nominal);
    EXPECT_FALSE(nominal.IsValid());  // storing leaves the flag alone
    CColArr loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    // The cleared flag does not come back from the archive: the loaded array is valid because its
    // entries hold data. The unmeasured cube below has entries without data and loads as not
    // valid.
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetSteps(), 3u);
    EXPECT_EQ(StoreBytes(loaded), bytes);

    CColArr unmeasured;
    unmeasured.Create(2);
    CColArr reloaded;
    ASSERT_TRUE(LoadBytes(reloaded, StoreBytes(unmeasured)));
    EXPECT_FALSE(reloaded.IsValid());
    EXPECT_EQ(reloaded.GetCount(), 8u);

    CColArrMonitor monitor(2);
    monitor.m_gammaFactor[1] = 1.25;
    CColArrMonitor monitorLoaded;
    ASSERT_TRUE(LoadBytes(monitorLoaded, StoreBytes(monitor)));
    EXPECT_EQ(monitorLoaded.m_gammaFactor[1], 1.25);
}

TEST(ColArr, LoadingRefusesCountsThatDisagree) {
    CColArr cube(2);
    const std::vector<BYTE> good = StoreBytes(cube);
    const size_t tail = good.size() - 8;  // n, then count
    struct {
        const char* name;
        DWORD n, count;
    } cases[] = {{"count above the entries", 2, 9}, {"count below n³", 3, 8}, {"steps too large", 300, 8}};
    // Both fields are overwritten at the end of otherwise good bytes. The entries number 8, so a
    // count of 9 asks for too many, while 3 steps would need 27. A refused load must also leave
    // the array empty.
    for (const auto& c : cases) {
        std::vector<BYTE> bytes = good;
        std::memcpy(&bytes[tail], &c.n, 4);
        std::memcpy(&bytes[tail + 4], &c.count, 4);
        CColArr loaded;
        EXPECT_FALSE(LoadBytes(loaded, bytes)) << c.name;
        EXPECT_EQ(loaded.GetCount(), 0u) << c.name;
    }
    // A back-reference to an entry already held (object tag 2 = the first entry).
    std::vector<BYTE> twice = good;
    // The sum is 28, the start of the second entry. The assertion on the next line guards this
    // layout, since a class name of another length would shift the offset and the edit would hit
    // the wrong bytes.
    const size_t secondEntry = 2 + 2 + 2 + 2 + 12 + 8;  // count, class tag, schema, name length, name, entry
    ASSERT_EQ(twice[secondEntry], 0x01);  // class reference 0x8001
    // Ten bytes go out, the 2-byte class reference and the 8-byte entry, and a 2-byte object tag
    // goes in. Loading would then put one object into two places of the array.
    twice.erase(twice.begin() + long(secondEntry), twice.begin() + long(secondEntry + 10));
    twice.insert(twice.begin() + long(secondEntry), {0x02, 0x00});
    CColArr loaded;
    EXPECT_FALSE(LoadBytes(loaded, twice));
}

TEST(ColArr, PrinterCornersAreNominalAndValid) {
    CPrinterColArr corners;
    EXPECT_EQ(corners.GetSteps(), 2u);
    EXPECT_TRUE(corners.IsValid());
    WORD c[3];
    ASSERT_TRUE(corners.GetColor(1, 0, 1, c));
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 65535);
}

TEST(LogColorSpace, KeepsEveryByteOfTheRecord) {
    CLogColorSpace fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(fresh.m_colorSpace.lcsEndpoints.ciexyzGreen.ciexyzY, 65535);
    EXPECT_EQ(fresh.m_colorSpace.lcsGammaBlue, 65536u);
    EXPECT_EQ(fresh.m_white.ciexyzZ, 65536);

    LOGCOLORSPACE record;
    BYTE* raw = reinterpret_cast<BYTE*>(&record);
    // The factor 7 is odd, so any 256 neighbouring bytes of the record differ, and a field that is
    // dropped or moved shows up in the comparison.
    for (size_t i = 0; i < sizeof record; ++i) raw[i] = BYTE(i * 7 + 3);
    CLogColorSpace space;
    space.Set(record, CIEXYZ{1, 2, 3});
    const std::vector<BYTE> bytes = StoreBytes(space);
    ASSERT_EQ(bytes.size(), 328u + 12u + 4u);
    CLogColorSpace loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(std::memcmp(&loaded.m_colorSpace, &record, sizeof record), 0);
    EXPECT_EQ(loaded.m_white.ciexyzY, 2);
    EXPECT_TRUE(loaded.IsValid());
}

TEST(ColArrGrid, FinePatchesAreTheCubeOfTheArray) {
    CColArrGrid grid;
    ASSERT_TRUE(grid.CreateFromDesc(kSmallChart));
    // Two coarse patches and 2³ = 8 fine ones make 10, while the step count comes from the fine
    // grid alone.
    EXPECT_EQ(grid.GetCount(), 10u);
    EXPECT_EQ(grid.GetSteps(), 2u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) EXPECT_EQ(grid.GetDesc()->FineIndex(i, j, k), grid.IndexOf(i, j, k));
    EXPECT_EQ(grid.GetDesc()->FineIndex(2, 0, 0), -1);
    EXPECT_FALSE(grid.CreateFromDesc("CGR1\nrows 2\n"));
    EXPECT_EQ(grid.GetCount(), 10u);  // unchanged
}

TEST(ColArrGrid, NominalColoursByPatchKind) {
    CColArrGrid chart;
    ASSERT_TRUE(chart.CreateFromDesc(kSmallChart));
    CColArrGrid nominal;
    ASSERT_TRUE(nominal.SetNominal(chart));
    WORD c[3];
    ASSERT_TRUE(nominal.GetColorAt(0, c));  // kind 0 on 5 steps
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 0);
    ASSERT_TRUE(nominal.GetColorAt(1, c));  // kind 2: low bytes × 257
    // Only the low byte counts, 300 − 256 = 44. Multiplying by 257 repeats the byte in both halves
    // of the word, so 255 would become exactly 65535.
    EXPECT_EQ(c[0], 44 * 257);
    EXPECT_EQ(c[1], 128 * 257);
    EXPECT_EQ(c[2], 7 * 257);
    ASSERT_TRUE(nominal.GetColorFine(1, 0, 1, c));
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 0);
    ASSERT_TRUE(nominal.GetColorAt(2, c));  // the first fine patch is (1, 1, 1): the paper white
    EXPECT_EQ(c[0] & c[1] & c[2], 65535);

    CColArrGrid nine;
    ASSERT_TRUE(nine.CreateFromDesc(ChartWithFineSteps(9).c_str()));
    CColArrGrid nineNominal;
    ASSERT_TRUE(nineNominal.SetNominal(nine));
    ASSERT_TRUE(nineNominal.GetColorFine(8, 4, 0, c));
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 32767);
    EXPECT_EQ(c[2], 0);

    EXPECT_EQ(nominal.MeanDeviation(nominal), 0u);
    // A grid without patches yields 0 and not a division by its patch count.
    EXPECT_EQ(CColArrGrid().MeanDeviation(nominal), 0u);
    CColArrGrid shifted;
    ASSERT_TRUE(shifted.SetNominal(chart));
    const WORD moved[3] = {1000, 0, 0};
    shifted.SetColorAt(0, moved);  // 64535 away on the first value
    // One patch differs by 65535 − 1000 = 64535 and the other nine by nothing. The sum is divided
    // by the 10 patches, giving 6453.
    EXPECT_EQ(shifted.MeanDeviation(nominal), 64535u / 10u);
}

TEST(ColArrGrid, SerialisesWithItsDescription) {
    CColArrGrid chart;
    ASSERT_TRUE(chart.CreateFromDesc(kSmallChart));
    CColArrGrid nominal;
    ASSERT_TRUE(nominal.SetNominal(chart));
    const std::vector<BYTE> bytes = StoreBytes(nominal);
    CColArrGrid loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    ASSERT_NE(loaded.GetDesc(), nullptr);
    EXPECT_EQ(loaded.GetDesc()->GetId(), 77u);
    EXPECT_EQ(loaded.MeanDeviation(nominal), 0u);
    EXPECT_EQ(StoreBytes(loaded), bytes);

    // A description for another number of patches than the array holds is refused.
    CColArrGrid other;
    ASSERT_TRUE(other.CreateFromDesc(ChartWithFineSteps(2).c_str()));  // 9 patches
    std::vector<BYTE> mixed = StoreBytes(nominal);
    const std::vector<BYTE> otherBytes = StoreBytes(other);
    // The array parts are as long as plain arrays of the same counts.
    CColArr tenEntries, nineEntries;
    // Only the stored lengths of these two arrays matter: they tell where the description starts
    // in either byte string. The splice joins the 10-entry array of the one with the 9-patch
    // description of the other.
    tenEntries.Allocate(2, 10);
    nineEntries.Allocate(2, 9);
    mixed.resize(StoreBytes(tenEntries).size());
    mixed.insert(mixed.end(), otherBytes.begin() + long(StoreBytes(nineEntries).size()), otherBytes.end());
    CColArrGrid refused;
    EXPECT_FALSE(LoadBytes(refused, mixed));
}

TEST(ColArrGrid, AFailedImageReadLeavesTheGridWithoutData) {
    CColArrGrid grid;
    ASSERT_TRUE(grid.CreateFromDesc(kSmallChart));
    CBitimBase noImage;
    EXPECT_EQ(grid.LoadFromBitim(noImage), RGBBITIM_NO_IMAGE);
    EXPECT_FALSE(grid.IsValid());
    EXPECT_NE(grid.LoadFromTiff("/nonexistent/chart.tif"), 0);
    EXPECT_FALSE(grid.IsValid());
    // Here both the description and the image are missing, and the code returned is the one for
    // the grid, so the grid is checked first.
    EXPECT_EQ(CColArrGrid().LoadFromBitim(noImage), RGBBITIM_BAD_GRID);
}

}  // namespace
