// The row colour transform: formats, the link key, the built-in routines, the extra-channel pass, the
// split of long rows over the worker pool and the display rows.
#include "colormgmt/color_transform.h"

#include "colormgmt/adapt_rows.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/channel_profile.h"
#include "colormgmt/color_link_cache.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/perf_test_level.h"
#include "colormgmt/rgb_profile.h"
#include "platform/base/worker_pool.h"
#include "platform/color/mdl_color_link.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Converts rows of source pixels to output pixels for the printer and, on a separate path, to B,
// G, R rows for the display. The constructor settles formats, adaptation, built-in routines and
// link keys; printer rows then only read that state, so TransformRow and TransformBand can share
// work among threads. Both end in TransformRange, which converts directly or, with extra channels
// or an adaptation, in staged chunks. A colour link is preferred and the built-in routine is the
// fallback. The display link is built on first use and changes members, so display calls belong on
// the window thread, as the link cache does.
IMPLEMENT_DYNAMIC(CColorTransform, CObject)

namespace {

// Pixels per pass of the staged paths: small enough for the work rows to stay in the cache.
constexpr std::size_t kChunk = 1024;
// Widest pixel the two-step routines pass between their steps (CMYK).
constexpr std::size_t kStepBytes = 4;
// Widest colour pixel of a source or an output (n-colour data has at most 15 channels).
constexpr std::size_t kMaxColorBytes = 16;
// Fewest pixels worth handing to another thread.
constexpr std::size_t kMinPiece = 4096;

using StepRow = std::array<BYTE, kChunk * kStepBytes>;
using ColorRow = std::array<BYTE, kChunk * kMaxColorBytes>;

// count pixels of n bytes from a row of srcStride-byte pixels to one of dstStride-byte pixels; sizes
// known at compile time for the usual widths, so the copies become plain moves.
template <std::size_t N>
void CopyFixed(BYTE* dst, std::size_t dstStride, const BYTE* src, std::size_t srcStride, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, dst += dstStride, src += srcStride) std::memcpy(dst, src, N);
}

void CopyStrided(BYTE* dst, std::size_t dstStride, const BYTE* src, std::size_t srcStride, std::size_t n,
                 std::size_t count) {
    // A width of 0 is a normal case: TransformStaged asks for it when no extra channel is carried.
    // Source and destination must not overlap, since the copies use memcpy.
    switch (n) {
    case 0: return;
    case 1: return CopyFixed<1>(dst, dstStride, src, srcStride, count);
    case 2: return CopyFixed<2>(dst, dstStride, src, srcStride, count);
    case 3: return CopyFixed<3>(dst, dstStride, src, srcStride, count);
    case 4: return CopyFixed<4>(dst, dstStride, src, srcStride, count);
    case 5: return CopyFixed<5>(dst, dstStride, src, srcStride, count);
    case 6: return CopyFixed<6>(dst, dstStride, src, srcStride, count);
    case 7: return CopyFixed<7>(dst, dstStride, src, srcStride, count);
    case 8: return CopyFixed<8>(dst, dstStride, src, srcStride, count);
    default:
        for (std::size_t i = 0; i < count; ++i, dst += dstStride, src += srcStride) std::memcpy(dst, src, n);
    }
}

void ZeroStrided(BYTE* dst, std::size_t stride, std::size_t n, std::size_t count) {
    if (n == 1) {
        for (std::size_t i = 0; i < count; ++i, dst += stride) *dst = 0;
        return;
    }
    for (std::size_t i = 0; i < count; ++i, dst += stride) std::memset(dst, 0, n);
}

void SwapRedBlue(BYTE* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, pixels += 3) std::swap(pixels[0], pixels[2]);
}

// sRGB (IEC 61966-2-1) to linear light, per 8-bit value.
const std::array<float, 256>& SrgbToLinear() {
    // The table avoids a power per channel and pixel. Byte 0 maps to 0 and byte 255 to 1.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[std::size_t(i)] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

double LabF(double t) {
    // At t = e both branches give 6/29: the cube root directly, the line as (8 + 16) / 116. At t =
    // 0 the line gives 16/116, which makes L exactly 0.
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

// Rounded and clamped before narrowing; a plain cast would wrap 300 to 44.
BYTE ToByte(double v) { return BYTE(std::clamp(std::lround(v), 0L, 255L)); }

// RGB taken as sRGB, through the D50-adapted sRGB primaries (Bradford) to Lab D50, 8-bit Lab encoding.
void SrgbToLabRow(const BYTE* rgb, BYTE* lab, std::size_t count) {
    const std::array<float, 256>& lin = SrgbToLinear();
    constexpr double xn = 0.9642, zn = 0.8249;
    for (std::size_t i = 0; i < count; ++i, rgb += 3, lab += 3) {
        // All three bytes are read before lab is written. White has r = g = b = 1 and becomes 255,
        // 128, 128, the same bytes GetWhitePixel gives for Lab.
        const double r = lin[rgb[0]], g = lin[rgb[1]], b = lin[rgb[2]];
        const double x = 0.4360747 * r + 0.3850649 * g + 0.1430804 * b;
        const double y = 0.2225045 * r + 0.7168786 * g + 0.0606169 * b;
        const double z = 0.0139322 * r + 0.0971045 * g + 0.7141733 * b;
        const double fx = LabF(x / xn), fy = LabF(y), fz = LabF(z / zn);
        lab[0] = ToByte((116.0 * fy - 16.0) * 255.0 / 100.0);
        lab[1] = ToByte(500.0 * (fx - fy) + 128.0);
        lab[2] = ToByte(200.0 * (fy - fz) + 128.0);
    }
}

// The first min(4, inChannels) bytes of each pixel as packed CMYK; missing channels are 0.
void GatherCmyk(const BYTE* in, int inChannels, BYTE* cmyk, std::size_t count) {
    // A six-channel pixel gives its first four bytes and the last two are ignored; a two-channel
    // pixel fills C and M and leaves Y and K at 0.
    const std::size_t take = std::size_t(std::min(inChannels, 4));
    for (std::size_t i = 0; i < count; ++i, in += inChannels, cmyk += 4) {
        std::memcpy(cmyk, in, take);
        std::memset(cmyk + take, 0, 4 - take);
    }
}

// Packed CMYK into pixels of outChannels bytes whose other bytes are 0.
void SpreadCmyk(const BYTE* cmyk, BYTE* out, int outChannels, std::size_t count) {
    const std::size_t put = std::size_t(std::min(outChannels, 4));
    // For seven output channels, four bytes come from CMYK and three are zeroed, so the further
    // inks print nothing.
    const std::size_t rest = std::size_t(outChannels) - put;
    for (std::size_t i = 0; i < count; ++i, cmyk += 4, out += outChannels) {
        std::memcpy(out, cmyk, put);
        std::memset(out + put, 0, rest);
    }
}

}  // namespace

CColorTransform::CColorTransform(CImageProfile* source, const CProfileBase* printer,
                                 const CProfileBase* intermediate, int noLink) {
    // Has to run first: the adaptation test, both routine choices and MakeLink read the formats
    // and channel counts it sets.
    SetFormats(*source, printer, noLink);
    m_colorAdapt = source->GetColorAdapt();
    // An n-colour source never sets this flag. AdaptRowOfFormat writes nothing for that format,
    // and TransformStaged would go on with a work row that was never filled.
    m_adapt = m_colorAdapt.ChangesRows() && AdaptsFormat(m_inFormat);
    // Chosen even when a link is wanted, because ConvertColor falls back on it if the link cannot
    // be built.
    m_routine = SelectRoutine(m_inFormat, m_inChannels, m_outFormat, m_outChannels);
    m_displayRoutine = SelectRoutine(m_inFormat, m_inChannels, LINK_FORMAT_RGB, 3);
    if (!noLink)
        MakeLink(*source, printer, intermediate);
    else
        m_displayTried = true;
}

// The cache owns the links, so the transform only gives back its two uses; deleting them here
// would break other transforms that share them. Release ignores null.
CColorTransform::~CColorTransform() {
    CColorLinkCache::Instance().Release(m_link);
    CColorLinkCache::Instance().Release(m_displayLink);
}

void CColorTransform::SetFormats(const CImageProfile& source, const CProfileBase* printer, int noLink) {
    // Negative counts are taken as 0, since these numbers go into pixel strides and copy widths.
    m_inExtra = std::max(source.GetExtraChannels(), 0);
    m_outExtra = printer ? std::max(printer->GetExtraChannels(), 0) : 0;

    const DWORD in = source.GetSignature();
    if (in == SIG_CMYK) {
        m_inChannels = 4, m_inFormat = LINK_FORMAT_CMYK;
    } else if (in == SIG_LAB) {
        m_inChannels = 3, m_inFormat = LINK_FORMAT_LAB;
    } else if (in == SIG_RGB) {
        m_inChannels = 3, m_inFormat = LINK_FORMAT_RGB;
    } else {
        // Only for other signatures does the profile's own channel count matter; CMYK, Lab and RGB
        // have fixed widths above.
        m_inChannels = std::max(source.GetChannels(), 0), m_inFormat = LINK_FORMAT_NCOLOR;
    }

    const DWORD out = printer ? printer->GetSignature() : ICC_NO_SIGNATURE;
    if (!printer) {
        // One colour space for rows, link key and paper white: Lab, or with noLink the source's own.
        if (noLink)
            m_outChannels = m_inChannels, m_outFormat = m_inFormat;
        else
            m_outChannels = 3, m_outFormat = LINK_FORMAT_LAB;
    } else if (out == SIG_5CLR || out == SIG_6CLR || out == SIG_7CLR) {
        m_outChannels = out == SIG_5CLR ? 5 : out == SIG_6CLR ? 6 : 7;
        m_outFormat = LINK_FORMAT_NCOLOR;
    } else if (out == SIG_CMYK) {
        m_outChannels = 4, m_outFormat = LINK_FORMAT_CMYK;
    } else {
        m_outChannels = 3, m_outFormat = LINK_FORMAT_RGB;
    }

    // With an n-colour source the printer's extra channels become part of the output colour. The
    // pixel width stays the same, for instance 4 + 2 becomes 6 + 0. This must come before the
    // counts below, so that nothing is carried separately.
    if (m_inFormat == LINK_FORMAT_NCOLOR) {
        m_outChannels += m_outExtra;
        m_outExtra = 0;
    }
    // Extras are paired from the first on. One source extra and two printer extras give 1 carried,
    // 0 dropped, 1 zeroed; three and one give 1 carried, 2 dropped, 0 zeroed.
    m_carried = std::min(m_outExtra, m_inExtra);
    m_inExtraDropped = m_inExtra - m_carried;
    m_outExtraZeroed = m_outExtra - m_carried;
}

void CColorTransform::MakeLink(CImageProfile& source, const CProfileBase* printer,
                               const CProfileBase* intermediate) {
    source.SyncBlockPath();
    const CString& sourcePath = source.GetBlockPath();
    // A source without a profile file cannot start a link, except Lab, which needs no source
    // profile and is simply absent from the key. Marking the display as tried keeps HasDisplayLink
    // from building from an incomplete key.
    if (sourcePath.IsEmpty() && source.GetSignature() != SIG_LAB) {
        m_displayTried = true;
        return;
    }
    // The display sees the source as printed on the intermediate device, on the monitor.
    if (!sourcePath.IsEmpty())
        m_displayKey.items.push_back({sourcePath, LINK_ROLE_SOURCE});
    if (intermediate && !intermediate->GetPath().IsEmpty())
        m_displayKey.items.push_back({intermediate->GetPath(), LINK_ROLE_INTERMEDIATE});
    // The destination is left out of this key on purpose of order: PrepareDisplayLink appends the
    // monitor when the first display row needs it.
    m_displayKey.inFormat = m_inFormat;
    m_displayKey.inChannels = m_inChannels;
    m_displayKey.outFormat = LINK_FORMAT_RGB;
    m_displayKey.outChannels = 3;

    // A printer without a file gets no print link and uses the built-in routine, but the display
    // key is already complete up to here, so a display link remains possible.
    if (printer && printer->GetPath().IsEmpty())
        return;

    // The cache adds the items in this order, so it must stay source, intermediate, destination.
    CColorLinkKey key;
    if (!sourcePath.IsEmpty())
        key.items.push_back({sourcePath, LINK_ROLE_SOURCE});
    // An intermediate profile object without a file adds nothing (it would only make the link fail).
    if (intermediate && !intermediate->GetPath().IsEmpty())
        key.items.push_back({intermediate->GetPath(), LINK_ROLE_INTERMEDIATE});
    if (printer)
        key.items.push_back({printer->GetPath(), LINK_ROLE_DESTINATION});
    key.inFormat = m_inFormat;
    key.inChannels = m_inChannels;
    key.outFormat = m_outFormat;
    key.outChannels = m_outChannels;
    // Null when a profile or the preparation fails; ConvertColor then uses m_routine. A successful
    // call is matched by the Release in the destructor.
    m_link = CColorLinkCache::Instance().FindOrCreate(key);
}

// The built-in conversion of each source and output format; null where none exists.
CColorTransform::Routine CColorTransform::SelectRoutine(int inFormat, int inChannels, int outFormat,
                                                        int outChannels) {
    // Equal formats with different channel counts occur with n-colour data, for example seven
    // source channels for a five-channel printer.
    if (inFormat == outFormat)
        return inChannels == outChannels ? &Copy : &ChannelCopy;
    switch (inFormat) {
    case LINK_FORMAT_RGB:
        switch (outFormat) {
        case LINK_FORMAT_CMYK: return &RgbToCmyk;
        case LINK_FORMAT_NCOLOR: return &RgbToCmykSpread;
        case LINK_FORMAT_LAB: return &RgbToLab;
        }
        break;
    case LINK_FORMAT_CMYK:
        switch (outFormat) {
        case LINK_FORMAT_RGB: return &CmykToRgb;
        case LINK_FORMAT_NCOLOR: return &Spread;
        case LINK_FORMAT_LAB: return &CmykToLab;
        }
        break;
    case LINK_FORMAT_LAB:
        switch (outFormat) {
        case LINK_FORMAT_RGB: return &LabToRgb;
        case LINK_FORMAT_CMYK: return &LabToCmyk;
        case LINK_FORMAT_NCOLOR: return &LabToCmykSpread;
        }
        break;
    case LINK_FORMAT_NCOLOR:
        switch (outFormat) {
        case LINK_FORMAT_RGB: return &NColorToRgb;
        // The first four channels are taken as C, M, Y, K, the same reading GatherCmyk applies for
        // the RGB and Lab outputs.
        case LINK_FORMAT_CMYK: return &ChannelCopy;
        case LINK_FORMAT_LAB: return &NColorToLab;
        }
        break;
    }
    // Every pairing of the four link formats is handled above, so null is left for a format value
    // outside them.
    return nullptr;
}

void CColorTransform::Copy(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    std::memcpy(out, in, count * std::size_t(t.m_inChannels));
}

void CColorTransform::ChannelCopy(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    // Going from seven channels to five copies five bytes per pixel and drops the last two.
    const std::size_t take = std::size_t(std::min(t.m_inChannels, t.m_outChannels));
    for (std::size_t i = 0; i < count; ++i, in += t.m_inChannels, out += t.m_outChannels)
        std::memcpy(out, in, take);
}

void CColorTransform::Spread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    SpreadCmyk(in, out, t.m_outChannels, count);
}

void CColorTransform::RgbToCmyk(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    GetAppSettings().RgbToCmykRow(in, out, count);
}

void CColorTransform::CmykToRgb(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    GetAppSettings().CmykToRgbRow(in, out, count);
}

void CColorTransform::LabToRgb(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    GetAppSettings().LabToRgbRow(in, out, count);
}

void CColorTransform::LabToCmyk(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    GetAppSettings().LabToCmykRow(in, out, count);
}

void CColorTransform::RgbToLab(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    SrgbToLabRow(in, out, count);
}

// The two-step routines pass each chunk through work rows on the stack, so threads share nothing.
void CColorTransform::RgbToCmykSpread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    StepRow step;
    // A row of 2500 pixels runs as 1024, 1024 and 452; the work row holds one full chunk.
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        GetAppSettings().RgbToCmykRow(in + done * 3, step.data(), n);
        SpreadCmyk(step.data(), out + done * std::size_t(t.m_outChannels), t.m_outChannels, n);
    }
}

void CColorTransform::LabToCmykSpread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    StepRow step;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        GetAppSettings().LabToCmykRow(in + done * 3, step.data(), n);
        SpreadCmyk(step.data(), out + done * std::size_t(t.m_outChannels), t.m_outChannels, n);
    }
}

void CColorTransform::CmykToLab(const CColorTransform&, const BYTE* in, BYTE* out, std::size_t count) {
    StepRow rgb;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        // The RGB from the settings, by table or fixed rule, is then read as sRGB to reach Lab.
        GetAppSettings().CmykToRgbRow(in + done * 4, rgb.data(), n);
        SrgbToLabRow(rgb.data(), out + done * 3, n);
    }
}

void CColorTransform::NColorToRgb(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    StepRow cmyk;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        GatherCmyk(in + done * std::size_t(t.m_inChannels), t.m_inChannels, cmyk.data(), n);
        GetAppSettings().CmykToRgbRow(cmyk.data(), out + done * 3, n);
    }
}

void CColorTransform::NColorToLab(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count) {
    // Two work rows, because each step needs its input intact while it writes: n-colour to CMYK,
    // CMYK to RGB, then RGB to Lab straight into the output.
    StepRow cmyk, rgb;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        GatherCmyk(in + done * std::size_t(t.m_inChannels), t.m_inChannels, cmyk.data(), n);
        GetAppSettings().CmykToRgbRow(cmyk.data(), rgb.data(), n);
        SrgbToLabRow(rgb.data(), out + done * 3, n);
    }
}

void CColorTransform::ConvertColor(const BYTE* in, BYTE* out, std::size_t count) const {
    // Runs on several threads at once for one row or band, so neither the link's Transform nor a
    // routine may keep per-call state in shared members.
    if (m_link)
        m_link->Transform(in, out, count);
    else if (m_routine)
        m_routine(*this, in, out, count);
}

void CColorTransform::TransformRange(const BYTE* source, BYTE* output, std::size_t count) const {
    // Without extras or adaptation the source and output pixels are already packed colour, so no
    // work rows are needed.
    if (m_inExtra == 0 && m_outExtra == 0 && !m_adapt)
        ConvertColor(source, output, count);
    else
        TransformStaged(source, output, count);
}

void CColorTransform::TransformRow(const BYTE* source, BYTE* output, int count) {
    // From performance test level 4 on the output is left as it was, so a caller cannot count on
    // it having been written.
    if (count <= 0 || GetPerfTestLevel() >= 4)
        return;
    const std::size_t n = std::size_t(count);
    CWorkerPool& pool = CWorkerPool::Instance();
    const unsigned threads = pool.GetThreadCount();
    // Below 8192 pixels there are not two pieces of the minimum size, so the calling thread does
    // the whole row.
    if (threads == 1 || n < 2 * kMinPiece) {
        TransformRange(source, output, n);
        return;
    }
    // Strides include the extra channels, because a piece starts at a whole pixel of the caller's
    // row, not of the packed colour.
    const std::size_t inStride = std::size_t(m_inChannels + m_inExtra);
    const std::size_t outStride = std::size_t(GetOutputChannelCount());
    // Rounded up so that the pieces cover the row. For 42,520 pixels, 8 threads give pieces of
    // 5315; 16 threads would give 2658, which is raised to 4096.
    const std::size_t piece = std::max(kMinPiece, (n + threads - 1) / threads);
    pool.ParallelFor(n, piece, [&](std::size_t begin, std::size_t end) {
        TransformRange(source + begin * inStride, output + begin * outStride, end - begin);
    });
}

void CColorTransform::TransformBand(const BYTE* const* sources, BYTE* const* outputs, int rows, int count) {
    if (rows <= 0 || count <= 0 || GetPerfTestLevel() >= 4)
        return;
    // Whole rows are shared out, and each goes to TransformRange rather than TransformRow, so a
    // worker does not start a second split from inside the pool. The output rows must be distinct,
    // as they are written in parallel.
    CWorkerPool::Instance().ParallelFor(std::size_t(rows), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) TransformRange(sources[r], outputs[r], std::size_t(count));
    });
}

// Rows with extra channels or an adaptation, chunk by chunk: the colour part of the source is gathered,
// adapted, converted, and each output pixel assembled from its colour bytes, the carried source extras
// and zeros.
void CColorTransform::TransformStaged(const BYTE* source, BYTE* output, std::size_t count) const {
    // Example: a CMYK source with one extra and a CMYK printer with two have strides 5 and 6. The
    // pixel C, M, Y, K, S leaves as four converted bytes, then S, then 0.
    const std::size_t inColor = std::size_t(m_inChannels), outColor = std::size_t(m_outChannels);
    const std::size_t inStride = inColor + std::size_t(m_inExtra);
    const std::size_t outStride = outColor + std::size_t(m_outExtra);
    const std::size_t carried = std::size_t(m_carried), zeroed = std::size_t(m_outExtraZeroed);
    // One chunk each, 16 KB, on the stack of the running thread, so pieces share nothing. A colour
    // pixel must not be wider than kMaxColorBytes.
    ColorRow inWork, outWork;

    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        const BYTE* src = source + done * inStride;
        BYTE* dst = output + done * outStride;

        // Points at the newest version of the colour: the caller's row, or the work row once a
        // step below has filled it. The caller's row itself is never changed.
        const BYTE* colorIn = src;
        // Links and routines expect packed colour pixels, so the extras between them have to be
        // taken out first.
        if (m_inExtra > 0) {
            CopyStrided(inWork.data(), inColor, src, inStride, inColor, n);
            colorIn = inWork.data();
        }
        // After a gather this works in place; otherwise it reads the caller's row and writes the
        // work row.
        if (m_adapt) {
            AdaptRowOfFormat(m_colorAdapt, m_inFormat, colorIn, inWork.data(), n);
            colorIn = inWork.data();
        }
        // With no extra output channels the destination is itself packed colour, so the result
        // goes there directly.
        if (m_outExtra == 0) {
            ConvertColor(colorIn, dst, n);
            continue;
        }
        ConvertColor(colorIn, outWork.data(), n);
        CopyStrided(dst, outStride, outWork.data(), outColor, outColor, n);
        // The extras come from src, because the work row no longer has them; they pass through
        // without adaptation or conversion. Source extras beyond the carried ones are stepped over
        // by the stride.
        CopyStrided(dst + outColor, outStride, src + inColor, inStride, carried, n);
        if (zeroed > 0) ZeroStrided(dst + outColor + carried, outStride, zeroed, n);
    }
}

void CColorTransform::PrepareDisplayLink() {
    // Set before the attempt, so a failed build is not repeated for every row. It also means that
    // a monitor profile changed later does not reach this transform.
    m_displayTried = true;
    // A copy is extended, leaving m_displayKey without a destination. With no monitor path the
    // destination is the built-in sRGB profile.
    CColorLinkKey key = m_displayKey;
    const CRgbProfile* monitor = GetAppSettings().GetMonitorProfile();
    const CString monitorPath = monitor ? monitor->GetPath() : CString();
    key.items.push_back({monitorPath.IsEmpty() ? CString(LINK_PROFILE_SRGB) : monitorPath, LINK_ROLE_DESTINATION});
    m_displayLink = CColorLinkCache::Instance().FindOrCreate(key);
}

BOOL CColorTransform::HasDisplayLink() {
    // The first call may build a link through the cache, which has no lock, so this must not be
    // called from worker threads.
    if (!m_displayTried)
        PrepareDisplayLink();
    return m_displayLink != nullptr;
}

void CColorTransform::TransformDibRow(const BYTE* source, BYTE* output, int count) {
    if (count <= 0)
        return;
    const std::size_t n = std::size_t(count);
    if (!m_adapt)
        return DisplayRange(source, output, n);
    // Adapted in display order (RGB sources are B, G, R here), chunk by chunk.
    ColorRow work;
    // Display sources carry no extra channels: the stride is the colour width alone, unlike in
    // TransformRow.
    const std::size_t inStride = std::size_t(m_inChannels);
    for (std::size_t done = 0; done < n; done += kChunk) {
        const std::size_t piece = std::min(kChunk, n - done);
        const BYTE* src = source + done * inStride;
        // The display order has red and blue swapped, so RGB needs its own adaptation call; the
        // other formats use the same one as printer rows.
        if (m_inFormat == LINK_FORMAT_RGB)
            m_colorAdapt.AdaptDibRow(src, work.data(), int(piece));
        else
            AdaptRowOfFormat(m_colorAdapt, m_inFormat, src, work.data(), piece);
        DisplayRange(work.data(), output + done * 3, piece);
    }
}

void CColorTransform::DisplayRange(const BYTE* source, BYTE* output, std::size_t n) {
    // The order of the cases matters: a link wins, RGB without a link is already in display order
    // and is copied as it stands, and other formats go through the built-in routine.
    if (HasDisplayLink()) {
        m_displayLink->TransformDisplayRow(source, output, n);
    } else if (m_inFormat == LINK_FORMAT_RGB && m_inChannels == 3) {
        // Source and output may be the same row, in which case nothing is left to do; memmove also
        // allows a partial overlap.
        if (source != output)
            std::memmove(output, source, n * 3);
    } else if (m_displayRoutine) {
        // Through the built-in routine to R, G, B, then into display order.
        m_displayRoutine(*this, source, output, n);
        SwapRedBlue(output, n);
    } else {
        // With no way to convert, the row is shown white instead of keeping old bytes.
        std::memset(output, 255, n * 3);
    }
}
void CColorTransform::GetWhitePixel(BYTE* buffer) const {
    // The buffer needs room for a whole output pixel, extras included.
    const std::size_t bytes = std::size_t(GetOutputChannelCount());
    switch (m_outFormat) {
    case LINK_FORMAT_RGB:
        // Everything is zeroed first, then the colour bytes are set, so RGB with two extras gives
        // 255, 255, 255, 0, 0: white with no extra ink.
        std::memset(buffer, 0, bytes);
        std::memset(buffer, 255, std::min<std::size_t>(bytes, 3));
        break;
    case LINK_FORMAT_CMYK:
    case LINK_FORMAT_NCOLOR:
        std::memset(buffer, 0, bytes);
        break;
    case LINK_FORMAT_LAB:
        // L = 100 with a and b at 0. SetFormats chooses Lab output only without a printer, so
        // there are no extra channels and three bytes fill the pixel.
        buffer[0] = 255;
        buffer[1] = 128;
        buffer[2] = 128;
        break;
    default:
        break;
    }
}
