// The simulated chart colorimeter and the choice of a colorimeter by port.
#include "platform/measure/mdl_colorimeter.h"
#include "platform/measure/sim_chart_colorimeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/measure/grid_desc.h"
#include "tests/platform/measure/measure_settings_stub.h"

namespace {

// The members stand in channel order, cyan, magenta, yellow, black, the same order as the four
// values that PrintedXyz takes.
struct Print {
    WORD c, m, y, k;
};

// Reduces a print to the middle value of its XYZ, the luminance, so that two prints can be ordered
// by lightness with one comparison.
double Y(const Print& p) {
    const WORD values[4] = {p.c, p.m, p.y, p.k};
    double xyz[3];
    CSimChartColorimeter::PrintedXyz(values, 4, xyz);
    return xyz[1];
}

TEST(SimChartColorimeter, PrintsPaperInksAndBlackPlausibly) {
    const WORD paper[4] = {0, 0, 0, 0};
    double white[3];
    CSimChartColorimeter::PrintedXyz(paper, 4, white);
    // Dividing by the D50 white turns each value into a share of that white. All three shares must
    // be 0.92, so bare paper is neutral as well as slightly darker than the white.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(white[c] / COLORIMETER_D50[c], 0.92, 0.001) << c;

    // More ink is darker, on every ink.
    for (int ink = 0; ink < 4; ++ink) {
        // Starts above the Y of bare paper, so the first amount, 0, passes and each later amount
        // is held against the one before it.
        double last = 2.0;
        for (WORD amount : {0, 64, 128, 192, 255}) {
            Print p{0, 0, 0, 0};
            (&p.c)[ink] = amount;
            // The comparison is strict: an ink that stops darkening between two amounts, say 192
            // and 255, fails just as one that gets lighter.
            EXPECT_LT(Y(p), last) << "ink " << ink << " amount " << amount;
            last = Y(p);
        }
    }
    EXPECT_LT(Y({255, 255, 255, 255}), 0.01);
    // Cyan takes red (X) more than blue (Z); yellow takes blue.
    const WORD cyan[4] = {255, 0, 0, 0}, yellow[4] = {0, 0, 255, 0};
    double c[3], y[3];
    CSimChartColorimeter::PrintedXyz(cyan, 4, c);
    CSimChartColorimeter::PrintedXyz(yellow, 4, y);
    // X and Z of the white differ, so the raw values cannot be compared with each other; each is
    // first taken as a share of its own white value.
    EXPECT_LT(c[0] / COLORIMETER_D50[0], c[2] / COLORIMETER_D50[2]);
    EXPECT_LT(y[2] / COLORIMETER_D50[2], y[0] / COLORIMETER_D50[0]);
    // A three-channel chart prints the same inks without black; further channels print nothing.
    double three[3], six[3];
    // The first four values equal the cyan patch and the last two are full. The result must still
    // equal plain cyan, which shows that channels five and six add nothing.
    const WORD sixValues[6] = {255, 0, 0, 0, 255, 255};
    CSimChartColorimeter::PrintedXyz(cyan, 3, three);
    CSimChartColorimeter::PrintedXyz(sixValues, 6, six);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(three[k], c[k]);
        EXPECT_DOUBLE_EQ(six[k], c[k]);
    }
}

TEST(SimChartColorimeter, MeasuresThePatchesInChartOrder) {
    // Each P line gives a kind, three coordinates and then one value per channel. The four patches
    // are bare paper, full cyan, full magenta and full black, all different, so a swapped order
    // would show.
    const CGridDesc1 desc("CGR1\nrows 2\ncolumns 2\nchannels 4\n"
                          "P 2 0 0 0 0 0 0 0\nP 2 0 0 0 255 0 0 0\nP 2 0 0 0 0 255 0 0\nP 2 0 0 0 0 0 0 255\n");
    ASSERT_TRUE(desc.IsValid());
    CSimChartColorimeter model;
    // Room for 4 patches of 3 values. No reading is negative, so an entry that is still -1 was not
    // written.
    std::vector<double> absolute(12, -1.0), normalized(12, -1.0), tail(12, -1.0);
    ASSERT_EQ(model.Measure(nullptr, desc, absolute.data(), 0, 0), 1);
    ASSERT_EQ(model.Measure(nullptr, desc, normalized.data(), 0, 1), 1);
    // The fourth argument is the first patch to measure, and the fifth asks for values divided by
    // the D50 white.
    ASSERT_EQ(model.Measure(nullptr, desc, tail.data(), 2, 1), 1);
    for (int p = 0; p < 4; ++p) {
        WORD values[4];
        // Patches count along the rows: patch 3 of this 2 by 2 chart is row 1, column 1.
        desc.GetValue(p / 2, p % 2, values);
        double want[3];
        CSimChartColorimeter::PrintedXyz(values, 4, want);
        for (int c = 0; c < 3; ++c) {
            EXPECT_DOUBLE_EQ(absolute[3 * p + c], want[c]) << p;
            EXPECT_DOUBLE_EQ(normalized[3 * p + c], want[c] / COLORIMETER_D50[c]) << p;
            // Measuring from patch 2 leaves entries 0 to 5 alone and writes patches 2 and 3 at
            // entries 6 to 11. The results keep their place in the whole chart and are not moved
            // to the front of the buffer.
            EXPECT_DOUBLE_EQ(tail[3 * p + c], p < 2 ? -1.0 : normalized[3 * p + c]) << p;
        }
    }
    // A description without a chart and a null result buffer both give 0 instead of the 1 of a
    // successful measurement.
    EXPECT_EQ(model.Measure(nullptr, CGridDesc1(), absolute.data(), 0, 1), 0);
    EXPECT_EQ(model.Measure(nullptr, desc, nullptr, 0, 1), 0);
}

// Serves only as a type that is not the simulated colorimeter, so that the test can tell which of
// the two was created.
class CNoColorimeter : public CMdlColorimeter {
public:
    int Measure(CWnd*, const CGridDesc1&, double*, int, int) override { return 0; }
};

TEST(CreateMdlColorimeter, PortChoosesTheBackend) {
    CMeasureSettingsStub settings;
    RegisterColorimeterBackend("bench", [](CCommonSettingsBase&) { return std::make_unique<CNoColorimeter>(); });
    // A backend is registered under the simulator's own name too, yet the cases below expect the
    // built-in simulator for "sim": a registration does not replace it.
    RegisterColorimeterBackend("sim", [](CCommonSettingsBase&) { return std::make_unique<CNoColorimeter>(); });
    struct Case {
        const char* port;
        const char* kind;  // "sim", "bench" or "" for none
    } cases[] = {{"sim", "sim"}, {"SIM", "sim"}, {"bench", "bench"}, {"/dev/ttyUSB0", ""}, {"", ""}, {"sim:chart", ""}};
    // The simulator's name matches in either case, but the whole text has to match: "sim:chart"
    // gives no colorimeter, and neither does a device path or an empty port.
    for (const Case& c : cases) {
        settings.port = c.port;
        std::unique_ptr<CMdlColorimeter> model = CreateMdlColorimeter(settings);
        const std::string kind = !model ? "" : dynamic_cast<CSimChartColorimeter*>(model.get()) ? "sim" : "bench";
        EXPECT_EQ(kind, c.kind) << c.port;
    }
    // Registering a null factory takes the name out again, so the port that worked in the loop now
    // gives no colorimeter.
    RegisterColorimeterBackend("bench", nullptr);
    settings.port = "bench";
    EXPECT_EQ(CreateMdlColorimeter(settings), nullptr);
}

}  // namespace
