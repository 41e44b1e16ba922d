// CScanAssembler: the frames a scanner delivers, put together as a packed 24-bit bottom-up DIB. A
// frame is grey, interleaved RGB or one colour of a three-pass scan, with 1, 8 or 16 bits per sample
// (16-bit samples in the machine's byte order); grey becomes equal RGB and 16 bits the upper 8 with
// rounding. A 1-bit grey sample of 1 is black. The line count may be unknown (-1) until the data ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/dib.h"

// Frame formats in the scanner interface's numbering.
enum ScanFrameFormat { SCAN_FRAME_GRAY = 0, SCAN_FRAME_RGB = 1, SCAN_FRAME_RED = 2, SCAN_FRAME_GREEN = 3, SCAN_FRAME_BLUE = 4 };

struct ScanFrameParams {
    int format = SCAN_FRAME_GRAY;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;  // -1: unknown
    int depth = 8;
};

class CScanAssembler {
public:
    // The largest picture taken, in bytes of 8-bit RGB.
    static constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(1) << 30;

    // False for a format or depth not handled, a line shorter than its pixels, a picture too large,
    // or a colour pass whose width differs from the passes before.
    bool BeginFrame(const ScanFrameParams& params);
    // Bytes of the frame in order; false when they go past the frame's stated line count or size.
    bool Append(const BYTE* data, std::size_t size);
    // False when the frame ended with a partial line or fewer lines than it stated.
    bool EndFrame();
    // The DIB of the frames so far; false when there is no line or a three-pass scan lacks a colour.
    bool Finish(CPackedDib& dib) const;

private:
    void StoreLine(const BYTE* line);

    ScanFrameParams m_frame;
    std::vector<BYTE> m_line;       // the line being received
    std::vector<BYTE> m_rgb;        // 8-bit RGB, top row first
    int m_width = 0;
    int m_linesDone = 0;            // lines of the present frame
    int m_height = 0;               // lines of the picture
    unsigned m_passes = 0;          // bit per colour pass received (1 red, 2 green, 4 blue, 7 RGB)
};
