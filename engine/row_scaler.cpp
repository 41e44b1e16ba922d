// Horizontal and vertical resampling of bitmap rows.
#include "engine/row_scaler.h"

#include "engine/abst_img.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Loops per pixel size; B = 0 takes the size at run time.
template <int B, class Tap>
void RunTaps(const BYTE* src, BYTE* dst, const Tap* taps, std::size_t count, int shift, int bytes) {
    // For B above 0 this is a compile-time constant, so the byte loop below has a fixed bound. The
    // bytes argument then goes unread.
    const int b = B > 0 ? B : bytes;
    for (std::size_t x = 0; x < count; ++x, dst += b) {
        const Tap& t = taps[x];
        const BYTE* pa = src + std::size_t(t.a) * b;
        const BYTE* pb = src + std::size_t(t.b) * b;
        // Two 16-bit weights times 8-bit samples reach at most 33,422,850, well inside 32 bits.
        // With weights 3 and 1, shift 2 and samples 200 and 100, the result is 700 >> 2 = 175.
        for (int c = 0; c < b; ++c)
            dst[c] = BYTE((std::uint32_t(t.wa) * pa[c] + std::uint32_t(t.wb) * pb[c]) >> shift);
    }
}

// Reads only the a index of each tap. The weights play no part, so this suits tables where one
// source pixel stands for the whole output pixel.
template <int B, class Tap>
void RunPicks(const BYTE* src, BYTE* dst, const Tap* taps, std::size_t count, int bytes) {
    const int b = B > 0 ? B : bytes;
    for (std::size_t x = 0; x < count; ++x, dst += b) {
        const BYTE* p = src + std::size_t(taps[x].a) * b;
        for (int c = 0; c < b; ++c)
            dst[c] = p[c];
    }
}

template <int B, class Span>
void RunSpans(const BYTE* src, BYTE* dst, const Span* spans, std::size_t count, std::uint32_t p, int shift,
              std::uint32_t last, int bytes) {
    const int b = B > 0 ? B : bytes;
    for (std::size_t x = 0; x < count; ++x, dst += b) {
        const Span& s = spans[x];
        const BYTE* first = src + std::size_t(s.first) * b;
        // Indices are held at last while reading, not in the span table. A span that runs past the
        // row therefore repeats the last pixel, and its weights keep their total.
        const BYTE* end = src + std::size_t(std::min(s.first + s.count - 1, last)) * b;
        for (int c = 0; c < b; ++c) {
            // The inner pixels share the weight p, so their bytes are summed first and multiplied
            // once. With count 4 the loop adds pixels 1 and 2, while 0 and 3 are the weighted
            // ends; with count 2 or less it adds nothing.
            std::uint32_t middle = 0;
            for (std::uint32_t m = 1; m + 1 < s.count; ++m)
                middle += src[std::size_t(std::min(s.first + m, last)) * b + c];
            dst[c] = BYTE((std::uint32_t(s.w1) * end[c] + std::uint32_t(s.w0) * first[c] + p * middle) >> shift);
        }
    }
}

// The 2^k - 1 elements between a and a + 2^k * stride, each the truncated mean of the two elements half
// its distance away on either side, coarsest first.
void MidpointFill(BYTE* a, int k, std::size_t stride, int bytes) {
    // Both end elements must be written before the call. Coarse levels go first because finer ones
    // read their results: with k = 2 and ends 10 and 21, element 2 becomes 15, then element 1
    // becomes 12 and element 3 becomes 18. With k = 0 nothing is written.
    for (int level = k; level >= 1; --level) {
        const std::size_t step = std::size_t(1) << level;
        const std::size_t half = step / 2;
        for (std::size_t pos = half; pos < (std::size_t(1) << k); pos += step) {
            BYTE* m = a + pos * stride;
            const BYTE* lo = m - half * stride;
            const BYTE* hi = m + half * stride;
            for (int c = 0; c < bytes; ++c)
                m[c] = BYTE((unsigned(lo[c]) + hi[c]) >> 1);
        }
    }
}

// A null source or a negative channel count gives 0, which makes CLineScaler::Row refuse every
// row.
int PixelBytes(CAbstImg* source) { return source ? std::max(0, source->GetSourceRowChannels()) : 0; }

}  // namespace

// The ratio is computed from m_in and m_out, so those members must stay declared before m_ratio.
// The row length starts as the output width; BuildDoubling may lengthen it, and kind None sets it
// to 0, so that cache buffers for such a line are empty.
CLineScaler::CLineScaler(CAbstImg* source, int sourceWidth, int outputWidth, int method)
    : m_source(source),
      m_in(std::max(0, sourceWidth)),
      m_out(std::max(0, outputWidth)),
      m_channels(PixelBytes(source)),
      m_ratio(MakeScaleRatio(m_in, m_out, method)),
      m_rowPixels(m_out) {
    switch (m_ratio.kind) {
    case ScaleKind::Copy:
    case ScaleKind::Nearest: BuildPick(m_ratio); break;
    case ScaleKind::AreaLinear:
    case ScaleKind::PointLinear: BuildTaps(m_ratio); break;
    case ScaleKind::Reduce: BuildSpans(m_ratio); break;
    case ScaleKind::Doubling: BuildDoubling(m_ratio); break;
    case ScaleKind::None: m_rowPixels = 0; break;
    }
}

// The period tables unrolled over the output row, with every source index held inside the row.
void CLineScaler::BuildPick(const ScaleRatio& r) {
    // Sends Row to the loops without arithmetic.
    m_pick = true;
    const std::uint32_t last = std::uint32_t(m_in - 1);
    NearestTable nearest;
    if (r.kind == ScaleKind::Nearest)
        nearest = MakeNearestTable(r.p, r.q);
    m_taps.resize(std::size_t(m_out));
    for (std::int64_t x = 0; x < m_out; ++x) {
        std::int64_t n = x;
        // Whole periods advance the source by q pixels each, and the table gives the offset inside
        // the period. A copy keeps n = x.
        if (r.kind == ScaleKind::Nearest)
            n = std::int64_t(r.q) * (x / r.p) + nearest.index[std::size_t(x % r.p)];
        const std::uint32_t a = std::uint32_t(std::min<std::int64_t>(n, last));
        m_taps[std::size_t(x)] = Tap{a, a, std::uint16_t(1u << r.shift), 0};
    }
}

void CLineScaler::BuildTaps(const ScaleRatio& r) {
    const std::int64_t last = m_in - 1;
    m_taps.resize(std::size_t(m_out));
    if (r.kind == ScaleKind::AreaLinear) {
        const AreaLinearTable t = MakeAreaLinearTable(r.p, r.q);
        for (std::int64_t x = 0; x < m_out; ++x) {
            const std::size_t i = std::size_t(x % r.p);
            // With p = 3 and q = 2, output pixel 4 is entry 1 of the second period, so its source
            // index is 2 + t.index[1].
            const std::int64_t e = std::int64_t(r.q) * (x / r.p) + t.index[i];
            Tap& tap = m_taps[std::size_t(x)];
            // At the right edge the second pixel may lie outside the row. The pixel that remains
            // then takes the full weight q instead of being mixed with a missing neighbour.
            if (t.count[i] > 1 && e + 1 <= last)
                tap = Tap{std::uint32_t(e), std::uint32_t(e + 1), std::uint16_t(t.w0[i]), std::uint16_t(t.w1[i])};
            else
                tap = Tap{std::uint32_t(std::min(e, last)), std::uint32_t(std::min(e, last)), std::uint16_t(r.q), 0};
        }
        return;
    }
    const PointLinearTable t = MakePointLinearTable(r.p, r.q);
    for (std::int64_t x = 0; x < m_out; ++x) {
        const std::size_t i = std::size_t(x % r.p);
        const std::int64_t pos = std::min<std::int64_t>(std::int64_t(r.q) * (x / r.p) + t.index[i], last);
        // On the last pixel both taps read the same element. The weights still add up to p, so its
        // value survives: with p = 4, w = 3 and shift 2, a sample of 200 gives (600 + 200) >> 2 =
        // 200.
        const std::int64_t next = pos + 1 <= last ? pos + 1 : pos;
        m_taps[std::size_t(x)] =
            Tap{std::uint32_t(pos), std::uint32_t(next), std::uint16_t(t.w[i]), std::uint16_t(r.p - t.w[i])};
    }
}

void CLineScaler::BuildSpans(const ScaleRatio& r) {
    const ReduceTable t = MakeReduceTable(r.p, r.q);
    const std::int64_t last = m_in - 1;
    m_spans.resize(std::size_t(m_out));
    for (std::int64_t x = 0; x < m_out; ++x) {
        const std::size_t i = std::size_t(x % r.p);
        // Only the start is limited here. RunSpans limits the inner and end pixels as it reads,
        // which lets count and weights stay those of the table.
        const std::int64_t first = std::min<std::int64_t>(std::int64_t(r.q) * (x / r.p) + t.first[i], last);
        m_spans[std::size_t(x)] = Span{std::uint32_t(first), t.count[i], std::uint16_t(t.w0[i]), std::uint16_t(t.w1[i])};
    }
}

// Intermediate pixels every 2^k output pixels, from the residual area-linear step; the pixels between
// them are midpoints.
void CLineScaler::BuildDoubling(const ScaleRatio& r) {
    const std::int64_t pow = std::int64_t(1) << r.k;
    // The row is lengthened until it ends on an intermediate pixel, because the last group needs a
    // right end for its midpoints. With m_out = 10 and k = 2 it becomes 4 * (8 / 4 + 1) + 1 = 13
    // pixels, with intermediates at 0, 4, 8 and 12.
    m_rowPixels = m_out >= 2 ? int(pow * ((m_out - 2) / pow + 1) + 1) : 1;
    const std::int64_t wanted = (m_rowPixels - 1) / pow + 1;
    const AreaLinearTable t = MakeAreaLinearTable(r.e, r.f);
    const std::int64_t last = m_in - 1;
    for (std::int64_t j = 0; j < wanted; ++j) {
        const std::size_t i = std::size_t(j % r.e);
        const std::int64_t e = std::int64_t(r.f) * (j / r.e) + t.index[i];
        // Intermediates past the source get no tap. Doubling fills their stretch of the row by
        // repetition, so m_intermediates can be smaller than wanted.
        if (e > last)
            break;
        if (t.count[i] > 1 && e + 1 <= last)
            m_taps.push_back(Tap{std::uint32_t(e), std::uint32_t(e + 1), std::uint16_t(t.w0[i]), std::uint16_t(t.w1[i])});
        else
            m_taps.push_back(Tap{std::uint32_t(e), std::uint32_t(e), std::uint16_t(r.f), 0});
    }
    m_intermediates = int(m_taps.size());
}

// Writes m_rowPixels pixels, which can exceed the output width, so dst must have room for
// GetRowBytes bytes.
void CLineScaler::Doubling(const BYTE* src, BYTE* dst) const {
    const int b = m_channels;
    const std::size_t stride = std::size_t(b) << m_ratio.k;
    for (int j = 0; j < m_intermediates; ++j) {
        BYTE* at = dst + std::size_t(j) * stride;
        RunTaps<0>(src, at, &m_taps[std::size_t(j)], 1, m_ratio.shift, b);
        // The gap before an intermediate can be filled only now that both of its ends are in
        // place.
        if (j > 0)
            MidpointFill(at - stride, m_ratio.k, std::size_t(b), b);
    }
    // The finished part ends at the last intermediate. With k = 2, three intermediates and a row
    // of 13 pixels, 9 are produced and pixels 9 to 12 repeat pixel 8. Starting at 1 or later keeps
    // x - 1 inside the row.
    const std::size_t produced = m_intermediates > 0 ? (std::size_t(m_intermediates - 1) << m_ratio.k) + 1 : 0;
    for (std::size_t x = std::max<std::size_t>(produced, 1); x < std::size_t(m_rowPixels); ++x)
        std::memcpy(dst + x * b, dst + (x - 1) * b, std::size_t(b));
}

int CLineScaler::Row(int row, BYTE* dst) const {
    if (m_source == nullptr || m_channels == 0 || m_ratio.kind == ScaleKind::None)
        return 0;
    // Starting at -1 means a source that leaves the width unset has its row refused below.
    int width = -1;
    const BYTE* src = m_source->GetSourceRow(row, &width);
    // The tables hold indices up to m_in - 1, so a narrower row would be read past its end. On
    // refusal dst is left untouched.
    if (src == nullptr || width < m_in)
        return 0;
    const std::size_t n = std::size_t(m_out);
    const int b = m_channels;
    if (m_ratio.kind == ScaleKind::Doubling) {
        Doubling(src, dst);
    } else if (m_ratio.kind == ScaleKind::Reduce) {
        const std::uint32_t last = std::uint32_t(m_in - 1);
        // The common pixel sizes get loops with a fixed byte count, and other sizes take the
        // run-time form. The results are the same.
        switch (b) {
        case 1: RunSpans<1>(src, dst, m_spans.data(), n, m_ratio.p, m_ratio.shift, last, b); break;
        case 3: RunSpans<3>(src, dst, m_spans.data(), n, m_ratio.p, m_ratio.shift, last, b); break;
        case 4: RunSpans<4>(src, dst, m_spans.data(), n, m_ratio.p, m_ratio.shift, last, b); break;
        default: RunSpans<0>(src, dst, m_spans.data(), n, m_ratio.p, m_ratio.shift, last, b); break;
        }
    } else if (m_pick) {
        switch (b) {
        case 1: RunPicks<1>(src, dst, m_taps.data(), n, b); break;
        case 3: RunPicks<3>(src, dst, m_taps.data(), n, b); break;
        case 4: RunPicks<4>(src, dst, m_taps.data(), n, b); break;
        default: RunPicks<0>(src, dst, m_taps.data(), n, b); break;
        }
    } else {
        switch (b) {
        case 1: RunTaps<1>(src, dst, m_taps.data(), n, m_ratio.shift, b); break;
        case 3: RunTaps<3>(src, dst, m_taps.data(), n, m_ratio.shift, b); break;
        case 4: RunTaps<4>(src, dst, m_taps.data(), n, m_ratio.shift, b); break;
        default: RunTaps<0>(src, dst, m_taps.data(), n, m_ratio.shift, b); break;
        }
    }
    return 1;
}

// There is at least one slot, and each starts empty. The buffer count is read from m_rows, which
// must therefore stay declared first.
CScaledRowCache::CScaledRowCache(int slots, std::size_t rowBytes)
    : m_rows(std::size_t(std::max(slots, 1)), -1), m_buffers(m_rows.size(), std::vector<BYTE>(rowBytes)) {}

// The slot must be below GetSlotCount, as it is not checked here. The returned pointer leads into
// the cache and holds its row until that buffer is resampled into.
const BYTE* CScaledRowCache::Get(int slot, int row, const CLineScaler& line) {
    const std::size_t s = std::size_t(slot);
    if (m_rows[s] == row)
        return m_buffers[s].data();
    // Swapping keeps both rows cached and copies no pixels. The vectors exchange their storage, so
    // a pointer handed out earlier still reads the same row. With rows 4 and 5 in slots 0 and 1,
    // asking slot 0 for row 5 leaves row 4 in slot 1, ready to be replaced by row 6.
    for (std::size_t other = 0; other < m_rows.size(); ++other) {
        if (other != s && m_rows[other] == row) {
            std::swap(m_buffers[s], m_buffers[other]);
            std::swap(m_rows[s], m_rows[other]);
            return m_buffers[s].data();
        }
    }
    // The slot is marked empty first, so a failed resampling leaves it claiming no row and the
    // next request tries again.
    m_rows[s] = -1;
    if (!line.Row(row, m_buffers[s].data()))
        return nullptr;
    m_rows[s] = row;
    return m_buffers[s].data();
}

namespace {

// A reduction needs all source rows of one output row within reach, hence a slot for each. The
// other kinds combine two neighbouring rows at most.
int SlotsFor(int inRows, int outRows, int method) {
    const ScaleRatio r = MakeScaleRatio(inRows, outRows, method);
    return r.kind == ScaleKind::Reduce ? int(MakeReduceTable(r.p, r.q).maxCount) : 2;
}

}  // namespace

// The setting is read once, here; a later change does not affect an existing scaler.
CRowScaler::CRowScaler(CAbstImg* source, int sourceWidth, int outputWidth, int sourceRows, int outputRows)
    : CRowScaler(source, sourceWidth, outputWidth, sourceRows, outputRows, IniFile.GetInt(IniIntMethod)) {}

// Initialisation follows the declaration order in the class: the method is normalised before the
// line scaler, the ratio and the slot count use it, and the cache comes after the row counts and
// m_rowBytes. Each direction gets its own ratio, so one may shrink while the other grows.
// m_outBytes can be smaller than m_rowBytes when the horizontal direction is doubled.
CRowScaler::CRowScaler(CAbstImg* source, int sourceWidth, int outputWidth, int sourceRows, int outputRows,
                       int method)
    : m_method(NormalizeScaleMethod(method)),
      m_source(source),
      m_line(source, sourceWidth, outputWidth, m_method),
      m_ratio(MakeScaleRatio(std::max(0, sourceRows), std::max(0, outputRows), m_method)),
      m_inRows(std::max(0, sourceRows)),
      m_outRows(std::max(0, outputRows)),
      m_rowBytes(m_line.GetRowBytes()),
      m_outBytes(std::size_t(std::max(0, outputWidth)) * std::size_t(m_line.GetChannels())),
      m_cache(SlotsFor(m_inRows, m_outRows, m_method), m_rowBytes) {
    switch (m_ratio.kind) {
    case ScaleKind::Nearest: m_nearest = MakeNearestTable(m_ratio.p, m_ratio.q); break;
    case ScaleKind::AreaLinear: m_areaLinear = MakeAreaLinearTable(m_ratio.p, m_ratio.q); break;
    case ScaleKind::PointLinear: m_pointLinear = MakePointLinearTable(m_ratio.p, m_ratio.q); break;
    case ScaleKind::Reduce:
        m_reduce = MakeReduceTable(m_ratio.p, m_ratio.q);
        m_sum.resize(m_outBytes);
        break;
    case ScaleKind::Doubling:
        m_areaLinear = MakeAreaLinearTable(m_ratio.e, m_ratio.f);
        m_lastIntermediate = 0;
        // Reads m_areaLinear through IntermediateSource, so the table must be built first.
        while (IntermediateSource(m_lastIntermediate + 1) <= LastRow())
            ++m_lastIntermediate;
        m_lower.resize(m_outBytes);
        m_upper.resize(m_outBytes);
        for (auto& w : m_work)
            w.resize(m_outBytes);
        break;
    default: break;
    }
    m_output.resize(m_outBytes);
}

// The row must not be negative, since dividing by an unsigned p would turn it into a huge value;
// GetRow rejects such rows beforehand. With p = 8 and q = 5, row 19 gives 5 * 2 + index[3].
std::int64_t CRowScaler::SourceRow(int row, std::uint32_t p, std::uint32_t q, const std::vector<std::uint32_t>& index) {
    return std::int64_t(q) * (row / p) + index[std::size_t(row % p)];
}

const BYTE* CRowScaler::Interpolate(const BYTE* a, std::uint32_t wa, const BYTE* b, std::uint32_t wb, int shift,
                                    BYTE* out) {
    for (std::size_t x = 0; x < m_outBytes; ++x)
        out[x] = BYTE((wa * a[x] + wb * b[x]) >> shift);
    return out;
}

const BYTE* CRowScaler::GetRow(int row) {
    if (row < 0 || row >= m_outRows || m_inRows == 0)
        return nullptr;
    // Depending on the kind, the result points into the cache, m_output or a doubling buffer. All
    // of them are reused, which is why the caller may keep it only until the next call.
    switch (m_ratio.kind) {
    // Enlargement holds the source row at the last one: the period's approximation may map the last
    // output rows one source row too far.
    case ScaleKind::Copy: return m_cache.Get(0, std::min(row, LastRow()), m_line);
    case ScaleKind::Nearest:
        return m_cache.Get(0, int(std::min<std::int64_t>(SourceRow(row, m_ratio.p, m_ratio.q, m_nearest.index), LastRow())),
                           m_line);
    case ScaleKind::AreaLinear: return AreaLinear(row);
    case ScaleKind::PointLinear: return PointLinear(row);
    case ScaleKind::Reduce: return Reduce(row);
    case ScaleKind::Doubling: return Doubling(row);
    case ScaleKind::None: break;
    }
    return nullptr;
}

const BYTE* CRowScaler::AreaLinear(int row) {
    const std::size_t i = std::size_t(row % m_ratio.p);
    const std::int64_t n = std::min<std::int64_t>(SourceRow(row, m_ratio.p, m_ratio.q, m_areaLinear.index), LastRow());
    const BYTE* r0 = m_cache.Get(0, int(n), m_line);
    // When one source row suffices, or no row follows, the cached row is returned directly without
    // a copy.
    if (r0 == nullptr || m_areaLinear.count[i] <= 1 || n + 1 > LastRow())
        return r0;
    // Row n went to slot 0 first, so if the previous output row left it in slot 1 it has already
    // been moved out before this slot is refilled.
    const BYTE* r1 = m_cache.Get(1, int(n + 1), m_line);
    if (r1 == nullptr)
        return nullptr;
    return Interpolate(r0, m_areaLinear.w0[i], r1, m_areaLinear.w1[i], m_ratio.shift, m_output.data());
}

const BYTE* CRowScaler::PointLinear(int row) {
    const std::size_t i = std::size_t(row % m_ratio.p);
    const std::int64_t n = std::min<std::int64_t>(SourceRow(row, m_ratio.p, m_ratio.q, m_pointLinear.index), LastRow());
    const BYTE* r0 = m_cache.Get(0, int(n), m_line);
    // Blending the last row with itself would give the same bytes, as the two weights add up to p.
    // This matches the right edge in CLineScaler::BuildTaps.
    if (r0 == nullptr || n + 1 > LastRow())
        return r0;
    const BYTE* r1 = m_cache.Get(1, int(n + 1), m_line);
    if (r1 == nullptr)
        return nullptr;
    const std::uint32_t w = m_pointLinear.w[i];
    return Interpolate(r0, w, r1, m_ratio.p - w, m_ratio.shift, m_output.data());
}

const BYTE* CRowScaler::Reduce(int row) {
    const std::size_t i = std::size_t(row % m_ratio.p);
    const std::int64_t first = SourceRow(row, m_ratio.p, m_ratio.q, m_reduce.first);
    const std::uint32_t count = m_reduce.count[i];
    // Source rows past the end repeat the last one, as RunSpans does for pixels, so the weights
    // need no correction.
    const auto clamp = [this](std::int64_t n) { return int(std::min<std::int64_t>(n, LastRow())); };
    const BYTE* f = m_cache.Get(0, clamp(first), m_line);
    if (f == nullptr)
        return nullptr;
    // Middle rows go to slots 2 .. count - 1, the last row to slot 1: the next output row's first row is
    // usually this one's last.
    if (count > 2) {
        std::fill(m_sum.begin(), m_sum.end(), 0u);
        // With count 4 starting at source row 6, slot 0 holds row 6, slots 2 and 3 hold rows 7 and
        // 8, and slot 1 gets row 9. Each row is added at once, so its pointer is not needed later.
        for (std::uint32_t m = 1; m + 1 < count; ++m) {
            const BYTE* r = m_cache.Get(int(m + 1), clamp(first + m), m_line);
            if (r == nullptr)
                return nullptr;
            for (std::size_t x = 0; x < m_outBytes; ++x)
                m_sum[x] += r[x];
        }
    }
    // If this is the same source row as the first, Get moves it out of slot 0 and both pointers
    // read the same bytes; f stays usable.
    const BYTE* l = m_cache.Get(1, clamp(first + count - 1), m_line);
    if (l == nullptr)
        return nullptr;
    const std::uint32_t w0 = m_reduce.w0[i], w1 = m_reduce.w1[i], p = m_ratio.p;
    const int shift = m_ratio.shift;
    if (count <= 2)
        return Interpolate(f, w0, l, w1, shift, m_output.data());
    BYTE* out = m_output.data();
    for (std::size_t x = 0; x < m_outBytes; ++x)
        out[x] = BYTE((w1 * l[x] + w0 * f[x] + p * m_sum[x]) >> shift);
    return out;
}

// The rule of SourceRow with e and f in place of p and q, and a 64-bit row number.
std::int64_t CRowScaler::IntermediateSource(std::int64_t j) const {
    return std::int64_t(m_ratio.f) * (j / m_ratio.e) + m_areaLinear.index[std::size_t(j % m_ratio.e)];
}

CRowScaler::Fetch CRowScaler::Intermediate(std::int64_t j, BYTE* out) {
    const std::size_t i = std::size_t(j % m_ratio.e);
    const std::int64_t n = IntermediateSource(j);
    // Past means the source has ended, which Doubling answers by repeating a row. Failed means a
    // row inside the source could not be had.
    if (n > LastRow())
        return Fetch::Past;
    const BYTE* r0 = m_cache.Get(0, int(n), m_line);
    if (r0 == nullptr)
        return Fetch::Failed;
    if (m_areaLinear.count[i] <= 1 || n + 1 > LastRow()) {
        // Copied because the cache slot will be refilled while the caller keeps this row for a
        // whole group. A cached row may be longer than m_outBytes, so only the output part is
        // taken.
        std::memcpy(out, r0, m_outBytes);
        return Fetch::Ok;
    }
    const BYTE* r1 = m_cache.Get(1, int(n + 1), m_line);
    if (r1 == nullptr)
        return Fetch::Failed;
    Interpolate(r0, m_areaLinear.w0[i], r1, m_areaLinear.w1[i], m_ratio.shift, out);
    return Fetch::Ok;
}

// Output row r = j * 2^k + t lies between I(j) and I(j + 1). Row t is the midpoint of its dyadic
// interval, whose ends are midpoints of the intervals above: halving from [0, 2^k] down to t gives the
// same truncated values as filling the whole group level by level.
const BYTE* CRowScaler::Doubling(int row) {
    const int k = m_ratio.k;
    const std::int64_t pow = std::int64_t(1) << k;
    const std::int64_t j = row >> k;
    const std::int64_t t = row & (pow - 1);
    if (j != m_group) {
        // Past the last intermediate row the rows repeat it, as the pixels of a row do.
        const std::int64_t from = std::min(j, m_lastIntermediate);
        if (m_upperDone && m_upperValid && m_group == j - 1 && from == j) {
            std::swap(m_lower, m_upper);
        } else if (Intermediate(from, m_lower.data()) != Fetch::Ok) {
            m_group = -1;
            return nullptr;
        }
        m_group = j;
        m_upperDone = m_upperValid = false;
    }
    // The first row of a group is the intermediate row itself, so the upper end is not fetched for
    // it.
    if (t == 0)
        return m_lower.data();
    if (!m_upperDone) {
        const Fetch next = j + 1 <= m_lastIntermediate ? Intermediate(j + 1, m_upper.data()) : Fetch::Past;
        // m_upperDone stays false here, so the next request in this group tries the upper row
        // again.
        if (next == Fetch::Failed)
            return nullptr;
        m_upperValid = next == Fetch::Ok;
        // With equal ends every midpoint equals them, so the rest of the group repeats the lower
        // row.
        if (!m_upperValid)
            std::memcpy(m_upper.data(), m_lower.data(), m_outBytes);
        m_upperDone = true;
    }
    const BYTE* lo = m_lower.data();
    const BYTE* hi = m_upper.data();
    // With k = 3, row 13 has j = 1 and t = 5. The midpoints visited are 4, then 6, then 5, which
    // is returned; a row takes at most k halvings.
    std::int64_t l = 0, h = pow;
    // Three buffers are enough: the two ends occupy at most two of them. m_lower and m_upper are
    // never written here, so the other rows of the group can start from them again.
    for (int w = 0;; w = (w + 1) % 3) {
        BYTE* mid = m_work[w].data();
        // Never the buffer of an end still in use.
        while (mid == lo || mid == hi) {
            w = (w + 1) % 3;
            mid = m_work[w].data();
        }
        for (std::size_t x = 0; x < m_outBytes; ++x)
            mid[x] = BYTE((unsigned(lo[x]) + hi[x]) >> 1);
        const std::int64_t m = (l + h) / 2;
        if (t == m)
            return mid;
        if (t < m) {
            hi = mid;
            h = m;
        } else {
            lo = mid;
            l = m;
        }
    }
}
