/*
 * Counts byte values per channel and finds the limits that cut off a given share at either end.
 * Add keeps each channel's total in step with its bins, and both limit searches derive their
 * threshold from that total.
 */
#include "profiler/engine/byte_histogramm.h"

#include <algorithm>

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CByteHistogramm, CObject, VERSIONABLE_SCHEMA | 0)

CByteHistogramm::CByteHistogramm(int n)
    : m_n(n > 0 ? DWORD(n) : 0), m_counts(size_t(m_n) * 256, 0), m_totals(m_n, 0) {}

void CByteHistogramm::Clear() {
    std::fill(m_counts.begin(), m_counts.end(), 0);
    std::fill(m_totals.begin(), m_totals.end(), 0);
}

void CByteHistogramm::Add(int channel, BYTE value) {
    ++Count(channel, value);
    ++Total(channel);
}

DWORD CByteHistogramm::Threshold(int channel, int percent) const {
    // 32-bit unsigned arithmetic, as the stored tables were made with.
    return DWORD(m_totals[size_t(channel)] * DWORD(percent)) / 100u;
}

// With 100 values and 5 percent the threshold is 5; if bin 0 holds 4 and bin 1 holds 2, the sum
// passes it after two bins and the result is 2. An empty channel never passes 0 and gives 255.
void CByteHistogramm::LowLimit(BYTE* out, const int* percents) const {
    for (DWORD c = 0; c < m_n; ++c) {
        const DWORD t = Threshold(int(c), percents[c]);
        const DWORD* counts = &m_counts[size_t(c) * 256];
        DWORD s = 0;
        int j = 0;
        while (s <= t) {
            s += counts[j];
            ++j;
            if (j == 255) break;
        }
        out[c] = BYTE(j);
    }
}

// Mirrors LowLimit from the top: 4 values in bin 255 and 2 in bin 254 give 253 for a threshold of
// 5, and an empty channel gives 0.
void CByteHistogramm::HighLimit(BYTE* out, const int* percents) const {
    for (DWORD c = 0; c < m_n; ++c) {
        const DWORD t = Threshold(int(c), percents[c]);
        const DWORD* counts = &m_counts[size_t(c) * 256];
        DWORD s = 0;
        int v = 255;
        while (s <= t) {
            --v;
            s += counts[v + 1];
            if (v == 0) break;
        }
        out[c] = BYTE(v);
    }
}

void CByteHistogramm::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << unsigned(m_n);
        ar.Write(m_counts.data(), m_counts.size() * 4);
        ar.Write(m_totals.data(), m_totals.size() * 4);
        return;
    }
    unsigned n;
    ar >> n;
    // Checked before the stored number sizes any memory.
    if (n > kMaxChannels) throw CArchiveException(CArchiveException::generic);
    std::vector<DWORD> counts(size_t(n) * 256), totals(n);
    if (ar.Read(counts.data(), counts.size() * 4) != counts.size() * 4 ||
        ar.Read(totals.data(), totals.size() * 4) != totals.size() * 4)
        throw CArchiveException(CArchiveException::endOfFile);
    // The members change only after both reads succeed, so a short archive leaves the histogram as
    // it was.
    m_n = n;
    m_counts = std::move(counts);
    m_totals = std::move(totals);
}
