// Scanner frames to a packed 24-bit DIB: every frame kind and depth, and the frames refused.
#include "platform/measure/scan_assembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The RGB of pixel x of the DIB's top row y.
std::vector<int> Pixel(const CPackedDib& dib, int x, int y) {
    // A 24-bit DIB stores blue, green, red in three bytes per pixel, so the order is turned round
    // for the comparison.
    const BYTE* bgr = dib.RowFromTop(y) + x * 3;
    return {bgr[2], bgr[1], bgr[0]};
}

// Lays out 16-bit samples in the byte order of the machine.
std::vector<BYTE> Words(std::initializer_list<std::uint16_t> values) {
    std::vector<BYTE> bytes(values.size() * 2);
    size_t i = 0;
    for (std::uint16_t v : values) std::memcpy(&bytes[2 * i++], &v, 2);
    return bytes;
}

// The parameters are, in order, the frame format, bytes per line, pixels per line, number of lines
// and bits per sample; -1 lines means that the count is not known beforehand.
struct FrameData {
    ScanFrameParams params;
    std::vector<BYTE> data;
};

// Keeps the order the assembler needs: begin, data and end for each frame, and Finish only after
// the last. The first refusal stops it.
bool Assemble(const std::vector<FrameData>& frames, CPackedDib& dib) {
    CScanAssembler assembler;
    for (const FrameData& f : frames)
        if (!assembler.BeginFrame(f.params) || !assembler.Append(f.data.data(), f.data.size()) || !assembler.EndFrame())
            return false;
    return assembler.Finish(dib);
}

TEST(ScanAssembler, EveryFrameKindBecomesTheSameRgbPicture) {
    struct Case {
        const char* name;
        std::vector<FrameData> frames;
        std::vector<int> first, second;  // RGB of the two pixels of the one line
    };
    // In one-bit grey a set bit is black, but in one-bit RGB it is full colour: 0xA4 is 1010 0100,
    // so the pixels are 101 and 001 and two bits are padding. The 16-bit grey 257 * 7 + 128 lies
    // just below the middle between 7 and 8 and must give 7. In the three passes the third byte of
    // each line is padding and must not become a pixel.
    const std::vector<Case> cases = {
        {"grey 8", {{{SCAN_FRAME_GRAY, 2, 2, 1, 8}, {10, 200}}}, {10, 10, 10}, {200, 200, 200}},
        {"grey 16", {{{SCAN_FRAME_GRAY, 4, 2, 1, 16}, Words({65535, 257 * 7 + 128})}}, {255, 255, 255}, {7, 7, 7}},
        {"grey 1, set is black", {{{SCAN_FRAME_GRAY, 1, 2, 1, 1}, {0x80}}}, {0, 0, 0}, {255, 255, 255}},
        {"RGB 8", {{{SCAN_FRAME_RGB, 6, 2, 1, 8}, {1, 2, 3, 4, 5, 6}}}, {1, 2, 3}, {4, 5, 6}},
        {"RGB 16", {{{SCAN_FRAME_RGB, 12, 2, 1, 16}, Words({0, 65535, 257, 514, 771, 1028})}}, {0, 255, 1}, {2, 3, 4}},
        {"RGB 1", {{{SCAN_FRAME_RGB, 1, 2, 1, 1}, {0xA4}}}, {255, 0, 255}, {0, 0, 255}},
        {"three passes, padded lines",
         {{{SCAN_FRAME_RED, 3, 2, 1, 8}, {9, 8, 0}}, {{SCAN_FRAME_GREEN, 3, 2, 1, 8}, {7, 6, 0}},
          {{SCAN_FRAME_BLUE, 3, 2, -1, 8}, {5, 4, 0}}},
         {9, 7, 5}, {8, 6, 4}},
    };
    for (const Case& c : cases) {
        CPackedDib dib;
        ASSERT_TRUE(Assemble(c.frames, dib)) << c.name;
        EXPECT_TRUE(dib.IsBottomUp()) << c.name;
        ASSERT_EQ(dib.Width(), 2) << c.name;
        ASSERT_EQ(dib.Height(), 1) << c.name;
        EXPECT_EQ(Pixel(dib, 0, 0), c.first) << c.name;
        EXPECT_EQ(Pixel(dib, 1, 0), c.second) << c.name;
        EXPECT_TRUE(CPackedDib::Check(dib.Data(), dib.Size())) << c.name;
    }
}

TEST(ScanAssembler, UnknownLineCountTakesTheLinesThatCameInPieces) {
    CScanAssembler assembler;
    ASSERT_TRUE(assembler.BeginFrame({SCAN_FRAME_GRAY, 3, 3, -1, 8}));
    const BYTE data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(assembler.Append(data, 2));
    ASSERT_TRUE(assembler.Append(data + 2, 7));
    ASSERT_TRUE(assembler.EndFrame());
    CPackedDib dib;
    ASSERT_TRUE(assembler.Finish(dib));
    ASSERT_EQ(dib.Height(), 3);
    EXPECT_EQ(Pixel(dib, 0, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Pixel(dib, 2, 2), (std::vector<int>{9, 9, 9}));
    // A positive height means that the rows are stored from the bottom up, although the scanner
    // delivers the top line first.
    EXPECT_EQ(dib.Header()->biHeight, 3) << "bottom-up";
}

TEST(ScanAssembler, RefusesWhatDoesNotMakeAWholePicture) {
    // Only the lengths passed from this buffer matter here, not its contents.
    const BYTE line[8] = {};
    {
        CScanAssembler a;
        EXPECT_FALSE(a.BeginFrame({SCAN_FRAME_GRAY, 2, 2, 1, 4})) << "depth 4";
        EXPECT_FALSE(a.BeginFrame({7, 2, 2, 1, 8})) << "unknown format";
        // Two RGB pixels of 8 bits need 6 bytes, one more than the stated 5.
        EXPECT_FALSE(a.BeginFrame({SCAN_FRAME_RGB, 5, 2, 1, 8})) << "line shorter than its pixels";
        EXPECT_FALSE(a.BeginFrame({SCAN_FRAME_GRAY, 0, 0, 1, 8})) << "no pixels";
        EXPECT_FALSE(a.BeginFrame({SCAN_FRAME_GRAY, 1 << 30, 1 << 30, 1, 8})) << "too wide";
    }
    {
        CScanAssembler a;
        ASSERT_TRUE(a.BeginFrame({SCAN_FRAME_GRAY, 2, 2, 1, 8}));
        // One line of 2 bytes is stated, so the third byte is refused as it arrives and not only
        // at the end of the frame.
        EXPECT_FALSE(a.Append(line, 3)) << "more than the stated lines";
    }
    {
        CScanAssembler a;
        ASSERT_TRUE(a.BeginFrame({SCAN_FRAME_GRAY, 2, 2, 2, 8}));
        ASSERT_TRUE(a.Append(line, 3));
        // Three bytes are within the stated 4 and are accepted at first; only the end of the frame
        // shows that the second line is half full.
        EXPECT_FALSE(a.EndFrame()) << "ends in a partial line";
    }
    {
        CScanAssembler a;
        ASSERT_TRUE(a.BeginFrame({SCAN_FRAME_RED, 2, 2, 1, 8}));
        ASSERT_TRUE(a.Append(line, 2));
        ASSERT_TRUE(a.EndFrame());
        // The three colour passes are merged pixel by pixel, so they must all have the width of
        // the first.
        EXPECT_FALSE(a.BeginFrame({SCAN_FRAME_GREEN, 3, 3, 1, 8})) << "a pass of another width";
        CPackedDib dib;
        // The red pass alone is complete, but Finish gives no picture until all three colours are
        // there.
        EXPECT_FALSE(a.Finish(dib)) << "green and blue missing";
    }
    {
        CScanAssembler a;
        CPackedDib dib;
        EXPECT_FALSE(a.Finish(dib)) << "nothing scanned";
    }
}

}  // namespace
