/*
 * Sharpens an image row by row with a kernel that needs the rows above and below, so three
 * bordered buffers take turns as previous, current and next. Init has to run before each image to
 * restart the row count; PushRow then fills next, computes current and rotates the three.
 */
#include "output/sharpen_filter.h"

#include <algorithm>
#include <cstring>

// m_bytesPerPixel is declared last and so initialised last; m_rowBytes therefore repeats the max
// instead of reading that member.
CSharpenFilter::CSharpenFilter(int width, int bytesPerPixel)
    : m_width(std::max(width, 0)), m_rowBytes(m_width * std::max(bytesPerPixel, 1)),
      m_bytesPerPixel(std::max(bytesPerPixel, 1)) {}

void CSharpenFilter::Init(int enable) {
    if (enable == 1) {
        const size_t bordered = static_cast<size_t>(m_rowBytes) + 2 * m_bytesPerPixel;
        m_output.assign(static_cast<size_t>(m_rowBytes), 0);
        for (auto& buffer : m_buffers) buffer.assign(bordered, 0);
        m_previous = m_buffers[0].data() + m_bytesPerPixel;
        m_current = m_buffers[1].data() + m_bytesPerPixel;
        m_next = m_buffers[2].data() + m_bytesPerPixel;
    }
    m_enabled = enable;
    m_rowsSeen = -1;
    m_pending = 0;
}

const std::uint8_t* CSharpenFilter::PushRow(const std::uint8_t* row) {
    ++m_rowsSeen;
    if (!m_enabled) return row;
    const int bpp = m_bytesPerPixel;
    const size_t bordered = static_cast<size_t>(m_rowBytes) + 2 * bpp;
    if (row) {
        std::memcpy(m_next, row, static_cast<size_t>(m_rowBytes));
        if (m_width > 0) {
            std::memcpy(m_next - bpp, m_next, bpp);
            std::memcpy(m_next + m_rowBytes, m_next + m_rowBytes - bpp, bpp);
        }
        if (m_rowsSeen == 1) std::memcpy(m_previous - bpp, m_current - bpp, bordered);
        ++m_pending;
    } else {
        std::memcpy(m_next - bpp, m_current - bpp, bordered);
        // A single row has no row above it either; without this it would be sharpened against black.
        if (m_rowsSeen == 1) std::memcpy(m_previous - bpp, m_current - bpp, bordered);
    }
    const std::uint8_t* result = nullptr;
    // The first push has no finished row to give, and a second flush finds nothing pending; both
    // return null.
    if (m_rowsSeen > 0 && m_pending > 0) {
        --m_pending;
        for (int b = 0; b < m_rowBytes; ++b) {
            // The weights add up to 1, so a flat area of 100 stays 100, while 120 among 100s
            // becomes 600 - 400 = 200.
            int v = 5 * m_current[b] - m_current[b - bpp] - m_current[b + bpp] - m_previous[b] - m_next[b];
            m_output[b] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
        }
        result = m_output.data();
    }
    std::uint8_t* oldPrevious = m_previous;
    m_previous = m_current;
    m_current = m_next;
    m_next = oldPrevious;
    return result;
}
