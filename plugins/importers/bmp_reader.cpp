// RdBmp: Windows bitmaps. Core, INFO (with V2/V3 masks), V4 and V5 headers; 1, 4 and 8 bits with colour
// tables and RLE; 16 and 32 bits with bit fields; 24 bits; bottom-up and top-down rows; resolution from
// pixels per metre; the profile embedded in a V5 header. Files start with the "BM" file header; a block
// of memory may also be a packed DIB (header, colour table, bits) without it.
#include "plugins/importers/byte_source.h"
#include "plugins/importers/image_reader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace imp {
namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
// Upper limit of 64 MiB for a profile, tested before memory is reserved for it.
constexpr uint32_t kMaxProfile = 64u << 20;

// One colour channel of a 16- or 32-bit pixel. For the mask 0x7C00 the shift is 10 and the maximum
// 31, so a field value of 16 becomes (16 x 255 + 15) / 31 = 132.
struct Mask {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t max = 0;
    // The channel scaled to 0..255, rounded.
    uint8_t Get(uint32_t pixel) const {
        // A channel without a mask has a maximum of 0 and must not reach the division.
        if (!max) return 0;
        uint32_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((uint64_t(v) * 255 + max / 2) / max);
    }
};

Mask MakeMask(uint32_t mask) {
    Mask m;
    m.mask = mask;
    // An empty mask has to leave here, since the search for its lowest set bit would not end.
    if (!mask) return m;
    while (!((mask >> m.shift) & 1)) ++m.shift;
    // Adding 1 to an unbroken run clears it: 0x1F & 0x20 is 0, while 0x1B & 0x1C is 0x18 and
    // fails. A full 32-bit mask passes as well, because the sum wraps to 0.
    uint32_t v = mask >> m.shift;
    Check((v & (v + 1)) == 0);  // one run of set bits
    m.max = v;
    return m;
}

// Open must come first: it reads the headers, masks and palette and leaves in the members what
// Decode needs to find and convert the rows.
class BmpReader : public ImageReader {
public:
    ImageHeader Open(const ImpSource& source) override;
    void Decode(const RowSink& sink) override;

private:
    // Places a row of the file in the image: with 100 bottom-up rows, file row 0 goes to image row
    // 99.
    uint8_t* DestRow(const RowSink& sink, uint32_t fileRow) const {
        return sink.Row(m_topDown ? fileRow : m_height - 1 - fileRow);
    }
    void ConvertRow(const uint8_t* in, uint8_t* out) const;
    void IndicesToRgb(const uint8_t* indices, uint8_t* out) const;
    void DecodeRle(const RowSink& sink);

    std::unique_ptr<ByteSource> m_src;
    uint32_t m_width = 0, m_height = 0;
    bool m_topDown = false;
    uint32_t m_bits = 0, m_compression = kRgb;
    uint64_t m_dataOffset = 0, m_rowSize = 0;
    uint8_t m_palette[256 * 3] = {};
    Mask m_r, m_g, m_b, m_a;
};

// Checks the headers in the order in which later fields depend on them: header size, dimensions,
// compression, masks, colour table, then the position and length of the pixel data. Values that
// contradict each other fail here, before any row is decoded.
ImageHeader BmpReader::Open(const ImpSource& source) {
    m_src = std::make_unique<ByteSource>(source);
    const uint64_t size = m_src->Size();
    uint8_t fileHeader[14] = {};
    uint64_t info = 0;
    uint64_t bitsOffset = 0;
    bool hasFileHeader = false;
    if (m_src->ReadSome(0, fileHeader, 14) == 14 && fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        hasFileHeader = true;
        info = 14;
        bitsOffset = Le32(fileHeader + 10);
    } else {
        // Only a block of memory may lack the "BM" header; a file without it is refused.
        Check(m_src->IsMemory(), IMP_ERR_OPEN);
    }

    uint8_t hdr[124] = {};
    // The first four bytes give the length of the header, which must be known before the rest can
    // be read.
    m_src->ReadAt(info, hdr, 4);
    const uint32_t headerSize = Le32(hdr);
    Check(headerSize == 12 || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
              headerSize == 124,
          IMP_ERR_UNSUPPORTED);
    m_src->ReadAt(info, hdr, headerSize);

    int64_t width, height;
    uint32_t colorsUsed = 0, entrySize = 4;
    int32_t xppm = 0;
    uint64_t masksAfterHeader = 0;
    // The core header has 16-bit dimensions and palette entries of 3 bytes instead of 4. It has no
    // compression field, so the default kRgb stays.
    if (headerSize == 12) {
        width = Le16(hdr + 4);
        height = int16_t(Le16(hdr + 6));
        m_bits = Le16(hdr + 10);
        entrySize = 3;
        Check(height >= 0);  // core headers are bottom-up
    } else {
        width = int32_t(Le32(hdr + 4));
        height = int32_t(Le32(hdr + 8));
        m_bits = Le16(hdr + 14);
        m_compression = Le32(hdr + 16);
        xppm = int32_t(Le32(hdr + 24));
        colorsUsed = Le32(hdr + 32);
        // The 40-byte header has no room for masks. Three or four of them follow it and push the
        // colour table back by 12 or 16 bytes.
        if (headerSize == 40 && m_compression == kBitfields) masksAfterHeader = 12;
        if (headerSize == 40 && m_compression == kAlphaBitfields) masksAfterHeader = 16;
    }
    Check(width > 0 && height != 0 && height != INT32_MIN);
    // A negative height marks rows stored from the top down.
    m_topDown = height < 0;
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height < 0 ? -height : height);

    switch (m_compression) {
    case kRgb: Check(m_bits == 1 || m_bits == 4 || m_bits == 8 || m_bits == 16 || m_bits == 24 || m_bits == 32, IMP_ERR_UNSUPPORTED); break;
    case kRle8: Check(m_bits == 8, IMP_ERR_UNSUPPORTED); break;
    case kRle4: Check(m_bits == 4, IMP_ERR_UNSUPPORTED); break;
    case kBitfields:
    case kAlphaBitfields: Check(m_bits == 16 || m_bits == 32, IMP_ERR_UNSUPPORTED); break;
    default: Fail(IMP_ERR_UNSUPPORTED);
    }
    Check(headerSize != 12 || (m_bits != 16 && m_bits != 32), IMP_ERR_UNSUPPORTED);

    // Bit fields: in the header from V2 on, else right after the 40-byte header.
    uint32_t masks[4] = {};
    if (m_compression == kBitfields || m_compression == kAlphaBitfields) {
        if (masksAfterHeader) {
            uint8_t m[16] = {};
            m_src->ReadAt(info + headerSize, m, masksAfterHeader);
            for (int i = 0; i < 4; ++i) masks[i] = Le32(m + 4 * i);
        } else {
            // The 52-byte header ends after the blue mask, so alpha is read only from 56 bytes on.
            for (int i = 0; i < 4; ++i) masks[i] = headerSize >= 56 || i < 3 ? Le32(hdr + 40 + 4 * i) : 0;
        }
        Check(masks[0] && masks[1] && masks[2]);
    } else if (m_bits == 16) {
        // Without masks in the file, 16-bit pixels hold five bits per channel. Here and for 32
        // bits the alpha mask stays 0, so the spare bits are ignored.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (m_bits == 32) {
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
    }
    // A 16-bit pixel has no higher bits, so a mask reaching beyond them could not match.
    if (m_bits == 16)
        for (uint32_t& m : masks) Check(m <= 0xFFFF);
    m_r = MakeMask(masks[0]);
    m_g = MakeMask(masks[1]);
    m_b = MakeMask(masks[2]);
    m_a = MakeMask(masks[3]);

    // Colour table.
    const uint64_t tableOffset = info + headerSize + masksAfterHeader;
    // For palette images a count of 0 means the full table, such as 256 entries at 8 bits.
    uint64_t tableEntries = colorsUsed;
    if (m_bits <= 8 && tableEntries == 0) tableEntries = 1u << m_bits;
    if (m_bits <= 8) {
        // The table may claim more entries than the depth can address. Only the usable ones are
        // read, but the full count still sets where the pixels of a packed DIB begin. Indices
        // beyond a short table show black, as the palette starts out zeroed.
        const uint32_t read = static_cast<uint32_t>(tableEntries < (1u << m_bits) ? tableEntries : (1u << m_bits));
        std::vector<uint8_t> table(size_t(read) * entrySize);
        m_src->ReadAt(tableOffset, table.data(), table.size());
        for (uint32_t i = 0; i < read; ++i) {
            // Entries are stored as blue, green, red and turned into RGB order here.
            m_palette[i * 3] = table[i * entrySize + 2];
            m_palette[i * 3 + 1] = table[i * entrySize + 1];
            m_palette[i * 3 + 2] = table[i * entrySize];
        }
    }
    // A packed DIB has no offset field, so its pixels follow the table: a 40-byte header with 256
    // entries of 4 bytes puts them at 1064.
    m_dataOffset = hasFileHeader ? bitsOffset : tableOffset + tableEntries * entrySize;
    Check(m_dataOffset < size);

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to 16 bytes.
    m_rowSize = ((uint64_t(m_width) * m_bits + 31) / 32) * 4;
    // Dividing the space left by the height avoids a product that could overflow. Run-length data
    // is exempt, since its size does not follow from the dimensions.
    if (m_compression != kRle8 && m_compression != kRle4)
        Check(m_rowSize <= (size - m_dataOffset) / m_height);

    if (headerSize == 124 && Le32(hdr + 56) == kProfileEmbedded) {
        // The profile offset counts from the start of the info header, not of the file.
        const uint64_t offset = info + Le32(hdr + 112);
        const uint32_t profileSize = Le32(hdr + 116);
        if (profileSize > 0) {
            // The offset is compared first, so that size - offset cannot wrap below zero.
            Check(profileSize <= kMaxProfile && offset <= size && profileSize <= size - offset);
            m_icc.resize(profileSize);
            m_src->ReadAt(offset, m_icc.data(), profileSize);
        }
    }

    ImageHeader h;
    h.width = m_width;
    h.height = m_height;
    h.channels = 3;
    h.colorModel = IMP_MODEL_RGB;
    // Metres to inches: 2835 pixels per metre give about 72 dpi. Without a positive value the
    // field keeps its default.
    if (xppm > 0) h.dpi = xppm * 0.0254;
    h.description = "BMP, " + std::to_string(m_bits) + (m_bits == 1 ? " bit" : " bits");
    if (m_compression == kRle8 || m_compression == kRle4) h.description += ", RLE";
    if (m_a.mask) h.description += ", alpha";
    if (m_topDown) h.description += ", top-down";
    return h;
}

void BmpReader::IndicesToRgb(const uint8_t* indices, uint8_t* out) const {
    for (uint32_t x = 0; x < m_width; ++x, out += 3) std::memcpy(out, m_palette + indices[x] * 3, 3);
}

void BmpReader::ConvertRow(const uint8_t* in, uint8_t* out) const {
    const uint32_t w = m_width;
    switch (m_bits) {
    case 1:
        // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7.
        for (uint32_t x = 0; x < w; ++x, out += 3) std::memcpy(out, m_palette + ((in[x >> 3] >> (7 - (x & 7))) & 1) * 3, 3);
        return;
    case 4:
        // Two pixels share a byte, and the even column takes the high half.
        for (uint32_t x = 0; x < w; ++x, out += 3) {
            uint8_t b = in[x >> 1];
            std::memcpy(out, m_palette + ((x & 1) ? (b & 15) : (b >> 4)) * 3, 3);
        }
        return;
    case 8: IndicesToRgb(in, out); return;
    case 24:
        for (uint32_t x = 0; x < w; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    default: break;
    }
    const uint32_t step = m_bits / 8;
    for (uint32_t x = 0; x < w; ++x, in += step, out += 3) {
        const uint32_t p = step == 2 ? Le16(in) : Le32(in);
        uint32_t r = m_r.Get(p), g = m_g.Get(p), b = m_b.Get(p);
        if (m_a.mask) {
            // Alpha over white paper.
            const uint32_t a = m_a.Get(p);
            // The added 127 rounds the division: black at alpha 128 gives (0 + 255 x 127 + 127) /
            // 255 = 127.
            r = (r * a + 255 * (255 - a) + 127) / 255;
            g = (g * a + 255 * (255 - a) + 127) / 255;
            b = (b * a + 255 * (255 - a) + 127) / 255;
        }
        out[0] = uint8_t(r);
        out[1] = uint8_t(g);
        out[2] = uint8_t(b);
    }
}

// Reads the rows in file order and lets DestRow place them, so bottom-up images need no seeking.
void BmpReader::Decode(const RowSink& sink) {
    if (m_compression == kRle8 || m_compression == kRle4) {
        DecodeRle(sink);
        return;
    }
    ByteStream in(*m_src, m_dataOffset, m_src->Size());
    std::vector<uint8_t> row(static_cast<size_t>(m_rowSize));
    for (uint32_t r = 0; r < m_height; ++r) {
        in.Read(row.data(), row.size());
        ConvertRow(row.data(), DestRow(sink, r));
    }
}

// Run-length coded indices. Pixels that the runs skip (by a delta, or rows left at the end) take index 0.
void BmpReader::DecodeRle(const RowSink& sink) {
    // The loop reads byte pairs: a count above 0 repeats a value, while a count of 0 makes the
    // second byte a command or the length of a literal run. A row reaches the sink only when it is
    // flushed.
    const bool four = m_compression == kRle4;
    ByteStream in(*m_src, m_dataOffset, m_src->Size());
    std::vector<uint8_t> indices(m_width, 0);
    uint32_t y = 0;
    uint64_t x = 0;
    // Emits the current row and clears the indices, so skipped pixels of the next row are 0. It
    // also returns x to the left edge.
    auto flush = [&] {
        if (y < m_height) IndicesToRgb(indices.data(), DestRow(sink, y));
        std::fill(indices.begin(), indices.end(), 0);
        ++y;
        x = 0;
    };
    // Pixels right of the image are dropped, but x still advances, so a run that is too long
    // cannot write outside the row.
    auto put = [&](uint8_t index) {
        if (x < m_width) indices[x] = index;
        ++x;
    };
    auto next = [&] {
        int c = in.Get();
        Check(c >= 0);
        return static_cast<uint8_t>(c);
    };
    // Ends once every row is flushed, so the end-of-bitmap mark may be missing after the last end
    // of line. Data that stops earlier is a read error.
    while (y < m_height) {
        if (in.AtEnd()) Fail(IMP_ERR_READ);
        const uint8_t count = next();
        const uint8_t value = next();
        if (count > 0) {
            // In the 4-bit form the two halves alternate: count 5 with value 0x12 gives 1, 2, 1,
            // 2, 1.
            for (uint32_t i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 15) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            flush();
        } else if (value == 1) {  // end of bitmap
            while (y < m_height) flush();
        } else if (value == 2) {  // delta
            const uint8_t dx = next();
            const uint8_t dy = next();
            // Flushing sets x back to 0, so the target column is saved first: at x = 10 a delta of
            // (3, 2) flushes two rows and goes on at column 13.
            const uint64_t keepX = x + dx;
            for (uint32_t i = 0; i < dy && y < m_height; ++i) flush();
            x = keepX;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            // Five 4-bit pixels take 3 bytes, and one padding byte follows; it must be consumed or
            // the next pair would be read out of step.
            const uint32_t bytes = four ? (value + 1u) / 2u : value;
            uint8_t pair = 0;
            for (uint32_t i = 0; i < value; ++i) {
                if (four) {
                    if ((i & 1) == 0) pair = next();
                    put((i & 1) ? (pair & 15) : (pair >> 4));
                } else {
                    put(next());
                }
            }
            if (bytes & 1) next();
        }
    }
}

std::unique_ptr<ImageReader> Create() { return std::make_unique<BmpReader>(); }

}  // namespace

const ImporterDefinition& ThisImporter() {
    static const ImporterDefinition def{"Windows bitmap", 0, &Create};
    return def;
}

}  // namespace imp
