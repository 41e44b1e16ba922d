/*
 * Tests the path of a row to the output: a row pushed into a CImageRowWriter may be sharpened and
 * mirrored before WriteRow gets it, and the ink writers feed it to the dither and the device.
 * Tests store their settings before constructing the device, and a normal run goes StartOutput,
 * Begin, PushRow, End. RecordingWriter keeps rows in memory, while the ink writer tests read the
 * fixtures' record files.
 */
#include "output/image_row_writer.h"

#include <vector>

#include <gtest/gtest.h>

#include "output/jet_device.h"
#include "output/sharpen_filter.h"
#include "platform/base/progress.h"
#include "tests/output/output_env.h"

namespace {

// A null row becomes an empty vector, so a missing row fails the comparison instead of crashing.
std::vector<int> Bytes(const std::uint8_t* row, int n) { return row ? std::vector<int>(row, row + n) : std::vector<int>{}; }

TEST(SharpenFilter, DelaysByOneRowAndKeepsUniformRows) {
    CSharpenFilter filter(3, 1);
    filter.Init(1);
    const std::uint8_t flat[3] = {100, 100, 100};
    EXPECT_EQ(filter.PushRow(flat), nullptr);
    EXPECT_EQ(Bytes(filter.PushRow(flat), 3), (std::vector<int>{100, 100, 100}));
    // Null flushes: the last row was held back because its lower neighbour was not yet known.
    EXPECT_EQ(Bytes(filter.PushRow(nullptr), 3), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(filter.PushRow(nullptr), nullptr) << "a second flush gives nothing";

    // One row alone stands in for both its neighbours.
    filter.Init(1);
    EXPECT_EQ(filter.PushRow(flat), nullptr);
    EXPECT_EQ(Bytes(filter.PushRow(nullptr), 3), (std::vector<int>{100, 100, 100}));
}

TEST(SharpenFilter, RaisesASinglePixelAndLowersItsNeighbours) {
    CSharpenFilter filter(3, 1);
    filter.Init(1);
    const std::uint8_t dark[3] = {60, 60, 60};
    const std::uint8_t dot[3] = {60, 100, 60};
    filter.PushRow(dark);
    // The values fit five times the pixel minus its four neighbours: 5*60-60-60-60-100 = 20.
    EXPECT_EQ(Bytes(filter.PushRow(dot), 3), (std::vector<int>{60, 20, 60})) << "the row above loses the dot";
    // For the dot, 5*100-4*60 = 260 is held at 255. At the left edge the pixel stands in for its
    // missing neighbour: 5*60-3*60-100 = 20.
    EXPECT_EQ(Bytes(filter.PushRow(dark), 3), (std::vector<int>{20, 255, 20}));
    // Disabled, rows pass unchanged at once.
    CSharpenFilter off(3, 1);
    off.Init(0);
    // Compares pointers, not bytes: a disabled filter hands back the caller's own row.
    EXPECT_EQ(off.PushRow(dot), dot);
}

// A writer that records the rows it is asked to write.
class RecordingWriter : public CImageRowWriter {
public:
    using CImageRowWriter::CImageRowWriter;
    std::vector<std::pair<int, std::vector<int>>> written;

protected:
    int WriteRow(int outputRow, const std::uint8_t* row) override {
        written.emplace_back(outputRow, Bytes(row, m_width * m_bytesPerPixel));
        return 1;
    }
};

class RowWriterTest : public ::testing::Test {
protected:
    OutputEnv o;
};

TEST_F(RowWriterTest, SharpenedRowsKeepTheirOwnIndexes) {
    for (int sharpen : {0, 1}) {
        o.Put("Sharpen", sharpen);
        CJetDevice device(o.env.get());
        ASSERT_TRUE(device.StartOutput(8));
        RecordingWriter writer(&device, 0, 2, 3, 1);
        ASSERT_TRUE(writer.Begin());
        const std::uint8_t row[2] = {9, 9};
        std::vector<size_t> counts;
        for (int index : {10, 11, 12}) {
            EXPECT_TRUE(writer.PushRow(row, index));
            counts.push_back(writer.written.size());
        }
        writer.End();
        std::vector<int> indexes;
        for (auto& w : writer.written) indexes.push_back(w.first);
        EXPECT_EQ(indexes, (std::vector<int>{10, 11, 12})) << "sharpen " << sharpen;
        // With sharpening each row leaves one push late, and End writes row 12. The index must
        // wait along with its row, or 10 would be written as 11.
        EXPECT_EQ(counts, sharpen ? (std::vector<size_t>{0, 1, 2}) : (std::vector<size_t>{1, 2, 3}));
    }
}

TEST_F(RowWriterTest, MirrorsPixelsKeepingTheirBytes) {
    o.Put("Mirror", 1);
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(8));
    RecordingWriter writer(&device, 0, 3, 1, 3);
    ASSERT_TRUE(writer.Begin());
    const std::uint8_t row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    writer.PushRow(row, 0);
    writer.End();
    ASSERT_EQ(writer.written.size(), 1u);
    // Pixels swap places while the three bytes inside each keep their order, so 7, 8, 9 comes
    // first, not 9, 8, 7.
    EXPECT_EQ(writer.written[0].second, (std::vector<int>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

TEST_F(RowWriterTest, WidthIsTheDithersButNeverMoreThanTheImage) {
    struct Case {
        const char* parameters;
        int left, width, expected;
    };
    // The fixture device is 5600 device pixels (2800 job pixels at scale 2) wide.
    const Case cases[] = {{"s1 t1 w5", 0, 10, 5}, {"s1 t1 w50", 0, 10, 10}, {"s2 t1", 3000, 10, 0}, {"s2 t1", 2795, 10, 5}};
    // w5 limits the width to 5, and w50 is cut to the image's 10. From 2795, 2800-2795 = 5 pixels
    // remain; 3000 lies past the edge and gives 0, which Begin still accepts.
    for (const Case& c : cases) {
        o.SetDither(c.parameters);
        CJetDevice device(o.env.get());
        ASSERT_TRUE(device.StartOutput(8)) << c.parameters;
        RecordingWriter writer(&device, c.left, c.width, 1, 4);
        ASSERT_TRUE(writer.Begin());
        EXPECT_EQ(writer.GetWidth(), c.expected) << c.parameters << " at " << c.left;
        writer.End();
    }
}

TEST_F(RowWriterTest, InkWriterFeedsTheDitherAndTheDevice) {
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(8));
    // Drops whatever was recorded during the start, so that the list below can be exact.
    o.ClearRecords();
    CInkRowWriter writer(4, &device, 0, 2, 2);
    ASSERT_TRUE(writer.Begin());
    // Two pixels of four bytes; the one full byte, 255, reaches the dither as 4095 in c0.
    const std::uint8_t row[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(writer.PushRow(row, 0));
    EXPECT_TRUE(writer.PushRow(row, 1));
    writer.End();
    const std::vector<std::string> expected = {"create 4 2", "setrange 0 2", "getinfo 30", "row 0 c0=4095",
                                               "row 1 c0=4095", "destroy"};
    EXPECT_EQ(o.DitherCalls(), expected);
    EXPECT_TRUE(device.FinishOutput());
    EXPECT_EQ(Matching(o.Calls(), "send").size(), 2u);
}

TEST_F(RowWriterTest, PerfLevelThreeWritesNothing) {
    IniFile.PutString("Job", "PerformanceTestMode", "3");
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(8));
    o.ClearRecords();
    CSingleInkRowWriter writer(3, &device, 0, 2, 2);
    ASSERT_TRUE(writer.Begin());
    const std::uint8_t row[2] = {1, 2};
    // The push still counts as done, so the caller carries on although the dither sees no row.
    EXPECT_EQ(writer.PushRow(row, 0), 1);
    writer.End();
    EXPECT_TRUE(Matching(o.DitherCalls(), "row").empty());
}

TEST_F(RowWriterTest, BeginFailsWithACodeWhenTheDitherIsMissing) {
    CJetDevice device(o.env.get());
    // Without its library Begin cannot set up the dither; the code stays readable in the writer,
    // and End may follow a failed Begin.
    device.GetDitherLib()->Unload();
    CInkRowWriter writer(4, &device, 0, 2, 2);
    EXPECT_EQ(writer.Begin(), 0);
    EXPECT_EQ(writer.GetError(), 206);
    writer.End();
}

TEST_F(RowWriterTest, AStopFromTheProgressWritesNothingAndIsNoError) {
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(8));
    RecordingWriter writer(&device, 0, 64, 32, 1);
    CProgress progress(nullptr, [](void*, int) { return 0; });
    writer.SetProgress(&progress);
    ASSERT_TRUE(writer.Begin());
    std::vector<std::uint8_t> row(64, 1);
    // The callback's 0 asks for a stop, and PushRow passes it on as 0; the caller needs GetError
    // to tell this from a failure.
    EXPECT_EQ(writer.PushRow(row.data(), 0), 0);
    EXPECT_EQ(writer.GetError(), 0);
    EXPECT_TRUE(writer.written.empty());
    writer.End();
}

}  // namespace
