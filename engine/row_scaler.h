// The two-pass row resampler: CLineScaler resamples one source row horizontally, CRowScaler combines
// horizontally resampled rows vertically through a small row cache (CScaledRowCache). Integer only:
// weights of at most 16 bits, 32-bit sums, truncating shifts. Rows are bytes; a pixel is the row
// source's GetSourceRowChannels bytes, each resampled alike.
#pragma once

#include "engine/scale_tables.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <vector>

class CAbstImg;
class CRowScaler;

class CLineScaler {
public:
    CLineScaler(CAbstImg* source, int sourceWidth, int outputWidth, int method);
    CLineScaler(const CLineScaler&) = delete;
    CLineScaler& operator=(const CLineScaler&) = delete;

    // Source row `row` resampled into dst (GetRowBytes bytes). 0 when the source gives no row.
    int Row(int row, BYTE* dst) const;

    const ScaleRatio& GetRatio() const { return m_ratio; }
    int GetChannels() const { return m_channels; }
    // Pixels of a resampled row: the output width, or more with the doubling method.
    int GetRowPixels() const { return m_rowPixels; }
    std::size_t GetRowBytes() const { return std::size_t(m_rowPixels) * std::size_t(m_channels); }

private:
    // out = (wa * S[a] + wb * S[b]) >> shift; a pick when wb is 0 and wa is 1 << shift.
    struct Tap {
        std::uint32_t a, b;
        std::uint16_t wa, wb;
    };
    // out = (w0 * S[first] + p * (S[first + 1] + ... ) + w1 * S[first + count - 1]) >> shift.
    struct Span {
        std::uint32_t first, count;
        std::uint16_t w0, w1;
    };

    void BuildPick(const ScaleRatio& r);
    void BuildTaps(const ScaleRatio& r);
    void BuildSpans(const ScaleRatio& r);
    void BuildDoubling(const ScaleRatio& r);
    void Doubling(const BYTE* src, BYTE* dst) const;

    CAbstImg* m_source;
    int m_in, m_out;
    int m_channels;
    ScaleRatio m_ratio;
    int m_rowPixels = 0;
    bool m_pick = false;          // taps without weights (copy, nearest)
    std::vector<Tap> m_taps;      // one per output pixel; doubling: one per intermediate pixel
    std::vector<Span> m_spans;    // reduction: one per output pixel
    int m_intermediates = 0;      // doubling: intermediate pixels that lie inside the source
};

// Rows of horizontally resampled source rows, each slot holding one source row (or none).
class CScaledRowCache {
public:
    CScaledRowCache(int slots, std::size_t rowBytes);

    // The slot's buffer holding source row `row`; null when the row cannot be had. A row that another
    // slot holds moves to this slot without being resampled again.
    const BYTE* Get(int slot, int row, const CLineScaler& line);
    int GetSlotCount() const { return int(m_rows.size()); }

private:
    std::vector<int> m_rows;            // source row per slot, -1 = none
    std::vector<std::vector<BYTE>> m_buffers;
};

class CRowScaler {
public:
    // The method comes from IniIntMethod.
    CRowScaler(CAbstImg* source, int sourceWidth, int outputWidth, int sourceRows, int outputRows);
    CRowScaler(CAbstImg* source, int sourceWidth, int outputWidth, int sourceRows, int outputRows, int method);
    CRowScaler(const CRowScaler&) = delete;
    CRowScaler& operator=(const CRowScaler&) = delete;

    // Output row `row` (output width * channels bytes), valid until the next call; null when a source row
    // cannot be had or the row is outside the output. Any row may come first; later ones are cheapest in
    // increasing order.
    const BYTE* GetRow(int row);

    int GetMethod() const { return m_method; }
    const ScaleRatio& GetRatioY() const { return m_ratio; }
    const CLineScaler& GetLineScaler() const { return m_line; }
    int GetCacheSlots() const { return m_cache.GetSlotCount(); }

private:
    // The source row of output row `row` for the tables of one period of p rows over q.
    static std::int64_t SourceRow(int row, std::uint32_t p, std::uint32_t q, const std::vector<std::uint32_t>& index);
    int LastRow() const { return m_inRows - 1; }
    const BYTE* Interpolate(const BYTE* a, std::uint32_t wa, const BYTE* b, std::uint32_t wb, int shift, BYTE* out);
    const BYTE* AreaLinear(int row);
    const BYTE* PointLinear(int row);
    const BYTE* Reduce(int row);
    const BYTE* Doubling(int row);
    enum class Fetch { Ok, Past, Failed };
    // Intermediate row j of the doubling method into out.
    Fetch Intermediate(std::int64_t j, BYTE* out);
    std::int64_t IntermediateSource(std::int64_t j) const;

    int m_method;
    CAbstImg* m_source;
    CLineScaler m_line;
    ScaleRatio m_ratio;
    int m_inRows, m_outRows;
    std::size_t m_rowBytes;  // a resampled source row in the cache
    std::size_t m_outBytes;  // an output row
    CScaledRowCache m_cache;
    NearestTable m_nearest;
    AreaLinearTable m_areaLinear;  // method 1, and the doubling method's residual step
    PointLinearTable m_pointLinear;
    ReduceTable m_reduce;
    std::vector<BYTE> m_output;
    std::vector<std::uint32_t> m_sum;  // the reduction's accumulator
    // Doubling: the rows of group j (2^k output rows) lie between intermediate rows I(j) and I(j + 1);
    // an output row is found by halving that interval down to its position, so no buffer grows with 2^k.
    std::vector<BYTE> m_lower, m_upper, m_work[3];
    std::int64_t m_group = -1;
    std::int64_t m_lastIntermediate = 0;  // the last intermediate row inside the source
    bool m_upperDone = false;   // m_upper holds I(j + 1), or I(j) again past the source
    bool m_upperValid = false;  // m_upper is I(j + 1) itself
};
