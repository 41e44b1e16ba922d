/*
 * Turns rows of interleaved ink bytes into one 16-bit plane per ink by table lookup, with an ink
 * limit in the four-ink converters. Convert handles full pixels and advances the caller's plane
 * pointers by the pixels written; ConvertInk takes one byte per pixel for a single ink and leaves
 * the pointers alone. CConverterChain runs a filter such as CBlackEnhancer first, through a row
 * buffer of its own.
 */
#include "output/ink_converter.h"

#include <algorithm>
#include <cstring>

#include "platform/density/densities.h"

// Keeps pointers into the density records, not copies, so the records must outlive the set. With
// wrap and 4 curves, ink 5 uses curve 1; a null record falls back to the default curve.
CCurveSet::CCurveSet(const CDensities& densities, int count, bool wrap) {
    int available = densities.GetCount();
    m_curves.resize(static_cast<size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        const std::uint16_t* record = nullptr;
        if (available > 0) record = densities.GetCurve(wrap ? k % available : k);
        if (!record) record = CDensities::DefaultCurve();
        m_curves[k] = record + CDensities::kFirstOutput;
    }
}

CInkLimitConverter::CInkLimitConverter(const CDensities& densities, int colourLimit, int flag)
    : CInkConverter(flag, 4), m_curves(densities, 4, false), m_colourLimit(colourLimit) {}

void CInkLimitConverter::Convert(const std::uint8_t* row, std::uint16_t** planes, int count) {
    const std::uint16_t* c0 = m_curves[0];
    const std::uint16_t* c1 = m_curves[1];
    const std::uint16_t* c2 = m_curves[2];
    const std::uint16_t* c3 = m_curves[3];
    std::uint16_t* p0 = planes[0];
    std::uint16_t* p1 = planes[1];
    std::uint16_t* p2 = planes[2];
    std::uint16_t* p3 = planes[3];
    const std::uint32_t limit = static_cast<std::uint32_t>(std::max(m_colourLimit, 0));
    // With the flag set the limit applies to the input bytes before the curves, otherwise to the
    // values the curves give.
    if (m_flag) {
        for (int i = 0; i < count; ++i, row += 4) {
            std::uint32_t c = row[0], m = row[1], y = row[2], k = row[3];
            // limit >= 256 > k, so d never wraps here.
            std::uint32_t d = limit > k ? limit - k : 0;
            std::uint32_t s = c + m + y;
            // Black keeps its value and the colours share the rest: limit 300 with 200, 100, 100
            // and black 100 leaves d = 200 for s = 400, so the colours become 100, 50, 50. Since s
            // is above d here, the divisor is not 0.
            if (s > d) {
                c = c * d / s;
                m = m * d / s;
                y = y * d / s;
            }
            *p0++ = c0[c];
            *p1++ = c1[m];
            *p2++ = c2[y];
            *p3++ = c3[k];
        }
    } else {
        for (int i = 0; i < count; ++i, row += 4) {
            std::uint32_t C = c0[row[0]], M = c1[row[1]], Y = c2[row[2]], K = c3[row[3]];
            // Black above the limit leaves no room for the other inks.
            std::uint32_t d = limit > K ? limit - K : 0;
            std::uint32_t s = C + M + Y;
            if (d < s) {
                C = C * d / s;
                M = M * d / s;
                Y = Y * d / s;
            }
            *p0++ = static_cast<std::uint16_t>(C);
            *p1++ = static_cast<std::uint16_t>(M);
            *p2++ = static_cast<std::uint16_t>(Y);
            *p3++ = static_cast<std::uint16_t>(K);
        }
    }
    // The next call goes on where this one stopped; a caller that needs the row start must keep
    // its own pointers.
    planes[0] = p0;
    planes[1] = p1;
    planes[2] = p2;
    planes[3] = p3;
}

// A single ink passes through its curve alone; the ink limit is not applied.
void CInkLimitConverter::ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) {
    if (ink < 0 || ink >= 4) return;
    const std::uint16_t* curve = m_curves[ink];
    std::uint16_t* plane = planes[ink];
    for (int i = 0; i < count; ++i) plane[i] = curve[row[i]];
}

CInkShiftConverter::CInkShiftConverter(const CDensities& densities, int colourLimit)
    : CInkLimitConverter(densities, colourLimit, 1) {}

void CInkShiftConverter::Convert(const std::uint8_t* row, std::uint16_t** planes, int count) {
    const std::uint16_t* c0 = m_curves[0];
    const std::uint16_t* c1 = m_curves[1];
    const std::uint16_t* c2 = m_curves[2];
    const std::uint16_t* c3 = m_curves[3];
    std::uint16_t* p0 = planes[0];
    std::uint16_t* p1 = planes[1];
    std::uint16_t* p2 = planes[2];
    std::uint16_t* p3 = planes[3];
    for (int i = 0; i < count; ++i, row += 4) {
        int c = row[0], m = row[1], y = row[2], k = row[3];
        int s = c + m + y + k;
        if (s > m_colourLimit) {
            // Taking e from three colours and adding it to black lowers the sum by 2e, hence the
            // half. Limit 400 with 200, 150, 100 and black 50 gives e = 50 and 150, 100, 50, 100,
            // again 400. An odd excess leaves one over, and colours stopped at 0 leave more.
            int e = (s - m_colourLimit) / 2;
            c = std::max(c - e, 0);
            m = std::max(m - e, 0);
            y = std::max(y - e, 0);
            k = std::min(k + e, 255);
        }
        *p0++ = c0[c];
        *p1++ = c1[m];
        *p2++ = c2[y];
        *p3++ = c3[k];
    }
    planes[0] = p0;
    planes[1] = p1;
    planes[2] = p2;
    planes[3] = p3;
}

CChannelLookup::CChannelLookup(int inkCount, const CDensities& densities)
    : CInkConverter(0, inkCount), m_curves(densities, inkCount, true) {}

void CChannelLookup::Convert(const std::uint8_t* row, std::uint16_t** planes, int count) {
    const int n = m_inkCount;
    for (int k = 0; k < n; ++k) {
        const std::uint16_t* curve = m_curves[k];
        std::uint16_t* plane = planes[k];
        // The row is interleaved, so in starts at this ink's byte and steps by a full pixel.
        const std::uint8_t* in = row + k;
        for (int i = 0; i < count; ++i, in += n) plane[i] = curve[*in];
        planes[k] = plane + count;
    }
}

void CChannelLookup::ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) {
    if (ink < 0 || ink >= m_inkCount) return;
    const std::uint16_t* curve = m_curves[ink];
    std::uint16_t* plane = planes[ink];
    for (int i = 0; i < count; ++i) plane[i] = curve[row[i]];
}

CBlackEnhancer::CBlackEnhancer(int inkCount, int black, int cyan, int magenta)
    : CInkRowFilter(inkCount), m_blackThreshold(black), m_cyanMinimum(cyan), m_magentaMinimum(magenta) {}

void CBlackEnhancer::Apply(const std::uint8_t* source, std::uint8_t* destination, int count) {
    const size_t bytes = static_cast<size_t>(count) * m_inkCount;
    // CConverterChain::ConvertInk filters in place, so both pointers may be the same.
    if (source != destination) std::memmove(destination, source, bytes);
    // Black is the byte at index 3, so pixels with fewer inks are only copied.
    if (m_inkCount < 4) return;
    const std::uint8_t cyan = static_cast<std::uint8_t>(std::clamp(m_cyanMinimum, 0, 255));
    const std::uint8_t magenta = static_cast<std::uint8_t>(std::clamp(m_magentaMinimum, 0, 255));
    for (std::uint8_t* p = destination; p < destination + bytes; p += m_inkCount) {
        // Threshold 200 with minima 80 and 60 turns 10, 90, 0, 255 into 80, 90, 0, 255: values are
        // raised, not lowered.
        if (p[3] > m_blackThreshold) {
            if (p[0] < m_cyanMinimum) p[0] = cyan;
            if (p[1] < m_magentaMinimum) p[1] = magenta;
        }
    }
}

// The converter must not be null. Members are initialised in declaration order, so m_work and
// m_planes, which read it, must be declared before m_converter, which moves it away.
CConverterChain::CConverterChain(int width, std::unique_ptr<CInkRowFilter> filter,
                                 std::unique_ptr<CInkConverter> converter)
    : CInkConverter(0, converter->GetInkCount()),
      m_work(static_cast<size_t>(std::max(width, 0)) * converter->GetInkCount()),
      m_planes(static_cast<size_t>(converter->GetInkCount())),
      m_width(std::max(width, 0)),
      m_filter(std::move(filter)),
      m_converter(std::move(converter)) {}

void CConverterChain::Convert(const std::uint8_t* row, std::uint16_t** planes, int count) {
    // The work buffer holds m_width pixels; planes beyond that are left unwritten.
    count = std::min(count, m_width);
    m_filter->Apply(row, m_work.data(), count);
    m_converter->Convert(m_work.data(), planes, count);
}

void CConverterChain::ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) {
    if (ink < 0 || ink >= m_inkCount) return;
    count = std::min(count, m_width);
    // Each byte is widened to a full pixel, as the filter expects: with four inks, black 255
    // becomes 0, 0, 0, 255. The filter may add other inks, so planes needs a valid pointer for
    // each ink.
    std::memset(m_work.data(), 0, static_cast<size_t>(count) * m_inkCount);
    for (int i = 0; i < count; ++i) m_work[static_cast<size_t>(i) * m_inkCount + ink] = row[i];
    m_filter->Apply(m_work.data(), m_work.data(), count);
    // Convert advances the pointers; ConvertInk must leave them.
    std::copy(planes, planes + m_inkCount, m_planes.begin());
    m_converter->Convert(m_work.data(), m_planes.data(), count);
}
