// RdCgr drawing one part of a chart description from the grid options block: the patches' device
// values as inks, laid out per mode and cut into parts of printed rows; damaged charts and parts the
// chart does not have are refused; a block read back from a file never reaches the chart pointer.
#include "tests/plugins/importers/importer_test_util.h"

#include "plugins/sdk/grid_parms.h"

#include <cstring>
#include <string>

namespace {

constexpr int kGap = 4;

// A chart of rows x 2 patches; patch (r, c) has cyan 10 r + c and black 200.
std::string Chart(int rows) {
    std::string text = "CGR1\nname Test\nrows " + std::to_string(rows) + "\ncolumns 2\nchannels 4\n";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) text += "P 2 0 0 0 " + std::to_string(10 * r + c) + " 0 0 200\n";
    return text;
}

std::unique_ptr<CBitimParmsDescr> Options(const std::string& chart, int mode, int partSize, int partIndex) {
    auto options = std::make_unique<CBitimParmsDescr>(sizeof(CgrGridParms));
    CgrGridParms parms{};
    parms.size = sizeof(parms);
    parms.layoutMode = mode;
    parms.chartData = reinterpret_cast<const uint8_t*>(chart.data());
    parms.chartSize = chart.size();
    parms.partSize = uint32_t(partSize);
    parms.partIndex = uint32_t(partIndex);
    std::memcpy(options->GetData(), &parms, sizeof(parms));
    return options;
}

TEST(ColourGridChart, DrawsTheRowsOfOnePartWhereTheLayoutPutsThem) {
    auto lib = LoadImporter("RdCgr.dll");
    const std::string chart = Chart(13);
    struct Case {
        int mode, partSize, partIndex;
        int rows, columns, patchWidth;
        int firstChartRow;  // of the part's first printed row
    } cases[] = {
        {CGR_LAYOUT_PLAIN, 0, 0, 13, 2, 40, 0},
        {CGR_LAYOUT_PLAIN, 6, 2, 1, 2, 40, 12},  // the last part holds what is left
        {CGR_LAYOUT_STRIP, 0, 0, 13, 2, 28, 0},
        {CGR_LAYOUT_PAIRS, 6, 1, 1, 4, 40, 12},  // rows 12 and (missing) 13 side by side
        {CGR_LAYOUT_PAIRS, 6, 0, 6, 4, 40, 0},
    };
    for (const Case& c : cases) {
        const auto options = Options(chart, c.mode, c.partSize, c.partIndex);
        CBitimBase bitmap(lib.get(), "", options.get());
        ASSERT_TRUE(bitmap.IsValid()) << c.mode << " error " << bitmap.GetErrorCode();
        EXPECT_EQ(bitmap.GetColorModel(), IMP_MODEL_CMYK);
        EXPECT_EQ(bitmap.GetResolution(), double(CGR_GRID_DPI));
        EXPECT_EQ(bitmap.GetWidth(), c.columns * (c.patchWidth + kGap) + kGap);
        EXPECT_EQ(bitmap.GetHeight(), c.rows * (40 + kGap) + kGap);
        const std::vector<uint8_t> pixels = DecodeAll(bitmap);
        ASSERT_FALSE(pixels.empty());
        auto at = [&](int x, int y) { return &pixels[(size_t(y) * bitmap.GetWidth() + x) * 4]; };
        EXPECT_EQ(at(0, 0)[3], 0) << "paper";
        // The middle of the first printed row's patches.
        for (int column = 0; column < c.columns; ++column) {
            const uint8_t* p = at(kGap + column * (c.patchWidth + kGap) + c.patchWidth / 2, kGap + 20);
            int chartRow = c.firstChartRow, chartColumn = column;
            if (c.mode == CGR_LAYOUT_PAIRS) chartRow = c.firstChartRow + column / 2, chartColumn = column % 2;
            if (chartRow >= 13) {
                EXPECT_EQ(p[3], 0) << "an empty place";
                continue;
            }
            EXPECT_EQ(p[0], 10 * chartRow + chartColumn) << c.mode << " column " << column;
            EXPECT_EQ(p[3], 200);
        }
    }
}

TEST(ColourGridChart, RefusesDamagedChartsAndPartsItDoesNotHave) {
    auto lib = LoadImporter("RdCgr.dll");
    const std::string good = Chart(3);
    struct Case {
        std::string chart;
        int mode, partSize, partIndex;
        int error;
    } cases[] = {
        {good, CGR_LAYOUT_PLAIN, 6, 1, IMP_ERR_PARMS},  // only one part
        {good, 1, 0, 0, IMP_ERR_PARMS},                 // no such layout
        {"CGR1\nrows 2\ncolumns 2\nchannels 4\nP 2 0 0 0 1 2 3 4\n", 0, 0, 0, IMP_ERR_READ},  // too few patches
        {"CGR1\nrows 1\ncolumns 1\nchannels 4\nP 2 0 0 0 1 2 3 999\n", 0, 0, 0, IMP_ERR_READ},
        {"XYZ", 0, 0, 0, IMP_ERR_PARMS},
    };
    for (const Case& c : cases) {
        const auto options = Options(c.chart, c.mode, c.partSize, c.partIndex);
        CBitimBase bitmap(lib.get(), "", options.get());
        EXPECT_FALSE(bitmap.IsValid()) << c.chart;
        EXPECT_EQ(bitmap.GetErrorCode(), c.error) << c.chart;
    }
}

// A job file's options block as the bitmap classes read it.
struct BlockFile {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    size_t Read(void* out, size_t n) {
        n = std::min(n, bytes.size() - at);
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return n;
    }
};

TEST(ColourGridChart, ABlockFromAFileCarriesNoChart) {
    const std::string chart = Chart(2);
    const auto options = Options(chart, 0, 0, 0);
    for (const char* dll : {"RdCgr.dll", "RdBmp.dll"}) {
        auto lib = LoadImporter(dll);
        BlockFile file{std::vector<uint8_t>(options->GetData(), options->GetData() + options->GetSize())};
        std::unique_ptr<CBitimParmsDescr> read(lib->CreateUIParmsFromFile(file));
        ASSERT_TRUE(read);
        CgrGridParms parms;
        std::memcpy(&parms, read->GetData(), sizeof(parms));
        EXPECT_EQ(parms.chartData != nullptr, std::string(dll) != "RdCgr.dll") << dll;
        EXPECT_EQ(parms.layoutMode, 0);
    }
}

}  // namespace
