// CByteHistogramm: 256 counters per channel with a total, asked for the value below or above which a
// given percentage of the counted values lies.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

class CByteHistogramm : public CObject {
    DECLARE_SERIAL(CByteHistogramm)

public:
    explicit CByteHistogramm(int n = 0);

    void Clear();
    // Counts one value of a channel.
    void Add(int channel, BYTE value);
    DWORD& Count(int channel, int bin) { return m_counts[size_t(channel) * 256 + size_t(bin)]; }
    DWORD& Total(int channel) { return m_totals[size_t(channel)]; }
    int GetChannels() const { return int(m_n); }

    // Per channel: the number of lowest bins whose sum exceeds total × percent / 100, at most 255.
    void LowLimit(BYTE* out, const int* percents) const;
    // Per channel: 255 minus the number of highest bins whose sum exceeds the threshold, at least 0.
    void HighLimit(BYTE* out, const int* percents) const;

    // n, the counts, the totals (32-bit each); loading takes the stored n (at most 255 channels).
    void Serialize(CArchive& ar) override;

private:
    DWORD Threshold(int channel, int percent) const;

    static constexpr DWORD kMaxChannels = 255;
    DWORD m_n = 0;
    std::vector<DWORD> m_counts;
    std::vector<DWORD> m_totals;
};
