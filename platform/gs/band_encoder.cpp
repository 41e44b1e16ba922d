// Band to KRST row encoding of the interpreter library.
#include "platform/gs/band_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/gs/shim_args.h"

// Sizes the row buffers and sets the bounds AddErase clips to, so it has to run before rectangles
// are added or bands encoded.
void CBandEncoder::Reset(int mode, uint32_t width, uint32_t height) {
    m_mode = mode;
    m_width = width;
    m_height = height;
    m_erases.clear();
    m_skip.assign(width, 0);
    m_inverted.assign(mode == CShimArgs::modePlate ? width : 0, 0);
}

void CBandEncoder::AddErase(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // The sum is taken in 64 bits so that a large x + w cannot overflow. For x = -10 and w = 30
    // the columns 0 to 19 remain.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, m_width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + h, m_height);
    if (x1 <= x0 || y1 <= y0) return;
    m_erases.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
}

const BYTE* CBandEncoder::SkipMask(uint32_t row) {
    bool any = false;
    for (const Rect& r : m_erases) {
        if (int64_t(row) < r.y || int64_t(row) >= int64_t(r.y) + r.h) continue;
        // Cleared only at the first rectangle that meets the row; later ones add to the same mask.
        if (!any) std::fill(m_skip.begin(), m_skip.end(), BYTE(0));
        any = true;
        // Stays inside the mask because AddErase clipped the rectangle to the width.
        std::fill_n(m_skip.begin() + r.x, r.w, BYTE(1));
    }
    return any ? m_skip.data() : nullptr;
}

int CBandEncoder::EncodeBand(const BYTE* band, int raster, uint32_t firstRow, uint32_t rows,
                             CKrstWriter& writer) {
    for (uint32_t i = 0; i < rows; ++i) {
        const BYTE* pixels = band + size_t(i) * size_t(raster);
        if (m_mode == CShimArgs::modePlate) {
            for (uint32_t x = 0; x < m_width; ++x) m_inverted[x] = BYTE(255 - pixels[x]);
            pixels = m_inverted.data();
        }
        // The mask buffer is reused for the next row.
        const int error = writer.WriteRow(pixels, SkipMask(firstRow + i));
        if (error != CKrstWriter::krstOk) return error;
    }
    return CKrstWriter::krstOk;
}
