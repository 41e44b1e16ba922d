/*
 * Builds an RGB picture from scanner data that arrives in pieces of any size. For each frame the
 * order is BeginFrame, Append as often as needed, then EndFrame; Finish copies the result into a
 * DIB. Append collects bytes until a line is full and StoreLine converts it to 8 bits. The first
 * pass of a colour scan, or a grey or RGB frame, sets the height, and later passes fill in their
 * channel of the same rows. m_passes carries the state between frames: 0 for none, bits up to 7
 * for colour passes, 8 for a whole picture.
 */
#include "platform/measure/scan_assembler.h"

#include <algorithm>
#include <cstring>

namespace {

int Channels(int format) { return format == SCAN_FRAME_RGB ? 3 : 1; }

BYTE Sample(const BYTE* line, int depth, int index, bool grey) {
    switch (depth) {
    case 1: {
        // The leftmost pixel is the highest bit: index 10 is bit 5 of byte 1.
        const bool set = (line[index / 8] >> (7 - index % 8)) & 1;
        return BYTE(set == grey ? 0 : 255);
    }
    case 8:
        return line[index];
    default: {
        std::uint16_t v;
        // Copied rather than cast, as the line buffer is only known as bytes.
        std::memcpy(&v, line + size_t(index) * 2, 2);
        // Half the divisor is added to round: 32768 becomes 128, and 65535 becomes 255.
        return BYTE((unsigned(v) * 255 + 32767) / 65535);
    }
    }
}

}  // namespace

bool CScanAssembler::BeginFrame(const ScanFrameParams& params) {
    if (params.format < SCAN_FRAME_GRAY || params.format > SCAN_FRAME_BLUE) return false;
    if (params.depth != 1 && params.depth != 8 && params.depth != 16) return false;
    if (params.pixelsPerLine <= 0 || params.lines < -1 || params.lines == 0) return false;
    const std::uint64_t samples = std::uint64_t(params.pixelsPerLine) * std::uint64_t(Channels(params.format));
    // Lines may be padded: 10 one-bit pixels fit in 2 bytes. The separate test for zero or less is
    // needed because a negative count turns huge when cast to unsigned.
    if (std::uint64_t(params.bytesPerLine) * 8 < samples * std::uint64_t(params.depth) || params.bytesPerLine <= 0)
        return false;
    if (std::uint64_t(params.pixelsPerLine) * 3 > kMaxPictureBytes) return false;
    const bool pass = params.format >= SCAN_FRAME_RED;
    // A complete picture (7 or 8) or a grey or RGB frame starts a new one; only an unfinished
    // colour scan goes on.
    if (!pass || m_passes >= 7) m_passes = 0;
    // A colour pass continues the passes before it until all three are in.
    if (pass && m_passes != 0 && m_passes < 7) {
        if (params.pixelsPerLine != m_width) return false;
        if (params.lines != -1 && params.lines != m_height) return false;
    } else {
        m_rgb.clear();
        m_height = 0;
        m_passes = 0;
        m_width = params.pixelsPerLine;
    }
    m_frame = params;
    m_line.clear();
    m_linesDone = 0;
    return true;
}

bool CScanAssembler::Append(const BYTE* data, std::size_t size) {
    const size_t lineBytes = size_t(m_frame.bytesPerLine);
    while (size > 0) {
        if (m_frame.lines != -1 && m_linesDone >= m_frame.lines) return false;
        // A line may span calls: with 300 bytes per line, 700 bytes store two lines and leave 100
        // in m_line for the next call.
        const size_t take = std::min(size, lineBytes - m_line.size());
        m_line.insert(m_line.end(), data, data + take);
        data += take;
        size -= take;
        if (m_line.size() < lineBytes) break;
        const bool firstPass = m_frame.format < SCAN_FRAME_RED || m_passes == 0;
        // Checked line by line, because the height may be unknown when the frame begins.
        if (firstPass && (std::uint64_t(m_linesDone) + 1) * std::uint64_t(m_width) * 3 > kMaxPictureBytes) return false;
        // Later passes write into rows that the first one made, so they cannot have more.
        if (!firstPass && m_linesDone >= m_height) return false;
        StoreLine(m_line.data());
        m_line.clear();
        ++m_linesDone;
        if (firstPass) m_height = m_linesDone;
    }
    return true;
}

void CScanAssembler::StoreLine(const BYTE* line) {
    const size_t width = size_t(m_width);
    const bool firstPass = m_frame.format < SCAN_FRAME_RED || m_passes == 0;
    // New rows are zero-filled; in a colour pass the other two channels stay 0 until their passes
    // come.
    if (firstPass) m_rgb.resize(m_rgb.size() + width * 3, 0);
    BYTE* out = &m_rgb[size_t(m_linesDone) * width * 3];
    const int depth = m_frame.depth;
    switch (m_frame.format) {
    case SCAN_FRAME_GRAY:
        for (size_t x = 0; x < width; ++x) out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = Sample(line, depth, int(x), true);
        break;
    case SCAN_FRAME_RGB:
        for (size_t i = 0; i < width * 3; ++i) out[i] = Sample(line, depth, int(i), false);
        break;
    default: {
        const int channel = m_frame.format - SCAN_FRAME_RED;
        for (size_t x = 0; x < width; ++x) out[x * 3 + size_t(channel)] = Sample(line, depth, int(x), false);
    }
    }
}

bool CScanAssembler::EndFrame() {
    // Bytes left over mean that the data stopped inside a line.
    if (!m_line.empty()) return false;
    if (m_frame.lines != -1 && m_linesDone != m_frame.lines) return false;
    if (m_frame.format >= SCAN_FRAME_RED) {
        // Covers passes of unknown line count, which BeginFrame could not compare with the height.
        if (m_passes != 0 && m_linesDone != m_height) return false;
        m_passes |= 1u << (m_frame.format - SCAN_FRAME_RED);
    } else {
        m_passes = 8;  // a whole picture
    }
    return m_linesDone > 0;
}

bool CScanAssembler::Finish(CPackedDib& dib) const {
    if (m_height <= 0 || (m_passes != 8 && m_passes != 7)) return false;
    if (!dib.Create(m_width, m_height, true)) return false;
    for (int y = 0; y < m_height; ++y) {
        const BYTE* rgb = &m_rgb[size_t(y) * size_t(m_width) * 3];
        // RowFromTop takes the row counted from the top, while the DIB keeps blue first, hence the
        // swap.
        BYTE* bgr = dib.RowFromTop(y);
        for (int x = 0; x < m_width; ++x) {
            bgr[x * 3] = rgb[x * 3 + 2];
            bgr[x * 3 + 1] = rgb[x * 3 + 1];
            bgr[x * 3 + 2] = rgb[x * 3];
        }
    }
    return true;
}
