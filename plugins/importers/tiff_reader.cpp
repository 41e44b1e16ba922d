// RdTiff: TIFF files through libtiff's scanline and tile interfaces. 1, 2, 4, 8 and 16 bits; contiguous and
// planar samples; grey, palette, RGB, CMYK and n-ink separations, CIELab and ICCLab; extra samples;
// embedded ICC profiles. The file is read row by row or tile by tile, never whole.
#include "plugins/importers/byte_source.h"
#include "plugins/importers/image_reader.h"
#include "plugins/importers/pixel_map.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace imp {
namespace {

constexpr tmsize_t kMaxAlloc = tmsize_t(256) << 20;  // largest single buffer libtiff or we may ask for
// Samples per pixel beyond every colour channel and a few extra samples cannot be delivered.
constexpr uint32_t kMaxSamples = IMP_MAX_CHANNELS + 8;

// What libtiff reported. While decoding, a codec's warning means pixels were lost (a bad fax code word,
// a JPEG strip cut short): it fails the decode like an error. Warnings about the directory do not.
struct TiffMessages {
    std::string error;
    bool decoding = false;
    bool lostData = false;
};

int OnTiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof(text), fmt, ap);
    auto* messages = static_cast<TiffMessages*>(user);
    if (messages->error.empty()) messages->error = std::string(module ? module : "") + ": " + text;
    return 1;
}

int OnTiffWarning(TIFF*, void* user, const char*, const char*, va_list) {
    auto* messages = static_cast<TiffMessages*>(user);
    if (messages->decoding) messages->lostData = true;
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

const char* CompressionName(uint16_t c) {
    switch (c) {
    case COMPRESSION_NONE: return "uncompressed";
    case COMPRESSION_CCITTRLE: return "CCITT RLE";
    case COMPRESSION_CCITTFAX3: return "CCITT G3";
    case COMPRESSION_CCITTFAX4: return "CCITT G4";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_OJPEG: return "old JPEG";
    case COMPRESSION_JPEG: return "JPEG";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return "Deflate";
    case COMPRESSION_PACKBITS: return "PackBits";
    case COMPRESSION_LZMA: return "LZMA";
    case COMPRESSION_ZSTD: return "ZSTD";
    case COMPRESSION_WEBP: return "WebP";
    default: return "compressed";
    }
}

// How samples of one channel are coded.
enum SampleKind : uint8_t { kUnsigned = 0, kSignedLab = 1 };

// Sample k of a run of bps-bit samples (bps below 8) starting at a byte boundary.
inline uint32_t SmallSample(const uint8_t* src, uint32_t bps, size_t k) {
    const size_t bit = k * bps;
    return (src[bit >> 3] >> (8 - bps - (bit & 7))) & ((1u << bps) - 1u);
}

// Unpacks `pixels` pixels of `samples` samples each from src (starting at a byte boundary) into 8-bit
// values at dst[i * dstStride + dstFirst + s]. kinds holds the coding of each destination channel.
void Unpack(const uint8_t* src, uint32_t bps, uint32_t samples, uint32_t pixels, const uint8_t* kinds,
            uint8_t* dst, uint32_t dstStride, uint32_t dstFirst) {
    if (bps == 8) {
        bool plain = true;
        for (uint32_t s = 0; s < samples; ++s) plain = plain && kinds[dstFirst + s] == kUnsigned;
        if (plain && samples == dstStride) {
            std::memcpy(dst, src, size_t(pixels) * samples);
            return;
        }
        for (uint32_t i = 0; i < pixels; ++i, src += samples)
            for (uint32_t s = 0; s < samples; ++s) {
                uint8_t v = src[s];
                dst[size_t(i) * dstStride + dstFirst + s] = kinds[dstFirst + s] == kSignedLab ? uint8_t(v ^ 0x80) : v;
            }
    } else if (bps == 16) {
        for (uint32_t i = 0; i < pixels; ++i)
            for (uint32_t s = 0; s < samples; ++s) {
                uint16_t v;
                std::memcpy(&v, src + (size_t(i) * samples + s) * 2, 2);
                uint8_t out;
                if (kinds[dstFirst + s] == kSignedLab) {
                    // Signed a or b in 1/256 units: round to whole units, keep within -128..127.
                    int32_t r = (int32_t(int16_t(v)) + 128) >> 8;
                    out = uint8_t((r > 127 ? 127 : r) + 128);
                } else {
                    out = Reduce16(v);
                }
                dst[size_t(i) * dstStride + dstFirst + s] = out;
            }
    } else {  // 1, 2 or 4 bits, scaled to 0..255
        const uint32_t top = (1u << bps) - 1u;
        size_t k = 0;
        for (uint32_t i = 0; i < pixels; ++i)
            for (uint32_t s = 0; s < samples; ++s, ++k)
                dst[size_t(i) * dstStride + dstFirst + s] = uint8_t(SmallSample(src, bps, k) * 255u / top);
    }
}

// Raw palette indices of sample 0.
void UnpackIndices(const uint8_t* src, uint32_t bps, uint32_t samples, uint32_t pixels, uint16_t* out) {
    for (uint32_t i = 0; i < pixels; ++i) {
        size_t k = size_t(i) * samples;
        if (bps == 8) {
            out[i] = src[k];
        } else if (bps == 16) {
            uint16_t v;
            std::memcpy(&v, src + k * 2, 2);
            out[i] = v;
        } else {
            out[i] = static_cast<uint16_t>(SmallSample(src, bps, k));
        }
    }
}

class TiffReader : public ImageReader {
public:
    ImageHeader Open(const ImpSource& source) override;
    void Decode(const RowSink& sink) override;

private:
    TiffPtr OpenFile();
    // Fails the decode when libtiff reported an error or lost data.
    void CheckMessages() const;
    // Samples of one piece of a row (the whole row, or a tile's part of it) to host pixels.
    void ConvertPiece(uint32_t pixels, uint8_t* out);

    std::string m_path;
    TiffMessages m_messages;
    TiffPtr m_tif;
    uint32_t m_width = 0, m_height = 0;
    uint16_t m_bps = 1, m_spp = 1, m_planar = PLANARCONFIG_CONTIG, m_photometric = 0;
    bool m_palette = false, m_tiled = false;
    uint32_t m_tileWidth = 0, m_tileHeight = 0;
    std::vector<uint8_t> m_kinds;
    std::vector<uint8_t> m_needed;     // 1 for every sample the host pixels use
    std::vector<uint8_t> m_cmap;       // palette as R, G, B bytes
    PixelMap m_map;
    std::vector<uint8_t> m_raw;        // one piece as 8-bit samples
    std::vector<uint16_t> m_indices;   // palette indices of one piece
    std::vector<uint8_t> m_expanded;   // palette colours with the other samples
};

TiffPtr TiffReader::OpenFile() {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) Fail(IMP_ERR_MEMORY);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnTiffError, &m_messages);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnTiffWarning, &m_messages);
    uint64_t size = 0;
    const int fd = OpenRegularFile(m_path.c_str(), size);
    if (fd < 0) {
        TIFFOpenOptionsFree(opts);
        return TiffPtr(nullptr);
    }
    // "m": read with read(), not a mapping, so a large file never counts against our memory.
    // The directory of a planar file's extra handles is read again while decoding; that is no pixel data.
    const bool decoding = m_messages.decoding;
    m_messages.decoding = false;
    TIFF* tif = TIFFFdOpenExt(fd, m_path.c_str(), "rm", opts);
    m_messages.decoding = decoding;
    TIFFOpenOptionsFree(opts);
    if (!tif) ::close(fd);
    return TiffPtr(tif);
}

ImageHeader TiffReader::Open(const ImpSource& source) {
    Check(source.path != nullptr && *source.path != '\0', IMP_ERR_OPEN);
    m_path = source.path;
    m_tif = OpenFile();
    Check(m_tif != nullptr, IMP_ERR_OPEN);
    TIFF* tif = m_tif.get();

    uint16_t compression = COMPRESSION_NONE, sampleFormat = SAMPLEFORMAT_UINT, inkSet = INKSET_CMYK;
    Check(TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &m_width) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &m_height) == 1);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &m_bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &m_spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &m_planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &m_photometric) != 1)
        m_photometric = m_spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const uint16_t typesKnown = extraTypes ? extraCount : 0;

    Check(m_width >= 1 && m_width <= IMP_MAX_EXTENT && m_height >= 1 && m_height <= IMP_MAX_EXTENT);
    Check(m_bps == 1 || m_bps == 2 || m_bps == 4 || m_bps == 8 || m_bps == 16, IMP_ERR_UNSUPPORTED);
    Check(m_spp >= 1 && m_spp <= kMaxSamples && extraCount < m_spp, IMP_ERR_UNSUPPORTED);
    Check(m_planar == PLANARCONFIG_CONTIG || m_planar == PLANARCONFIG_SEPARATE, IMP_ERR_UNSUPPORTED);
    Check(TIFFIsCODECConfigured(compression) == 1, IMP_ERR_UNSUPPORTED);
    Check(sampleFormat == SAMPLEFORMAT_UINT || (m_photometric == PHOTOMETRIC_CIELAB && sampleFormat == SAMPLEFORMAT_INT),
          IMP_ERR_UNSUPPORTED);

    if (m_photometric == PHOTOMETRIC_YCBCR) {
        // Only JPEG-coded YCbCr is read; the codec converts it to RGB.
        Check(compression == COMPRESSION_JPEG && m_planar == PLANARCONFIG_CONTIG, IMP_ERR_UNSUPPORTED);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        m_photometric = PHOTOMETRIC_RGB;
    }
    uint32_t colour = m_spp - extraCount;
    uint16_t inks = 0;
    if (m_photometric == PHOTOMETRIC_SEPARATED && TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &inks) == 1 && inks >= 1 &&
        inks <= m_spp) {
        // libtiff counts every sample beyond four as an extra sample and appends it to the file's own
        // list; the ink count says which samples are inks, and the file's extra samples follow them.
        colour = inks;
        extraCount = static_cast<uint16_t>(m_spp - inks);
    }
    int32_t model = IMP_MODEL_RGB;
    const char* kind = "";
    m_kinds.assign(m_spp + 2u, kUnsigned);
    switch (m_photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        m_map = PixelMap::GreyToRgb(m_spp, m_photometric == PHOTOMETRIC_MINISWHITE);
        kind = m_bps == 1 ? "bilevel" : "grey";
        break;
    case PHOTOMETRIC_PALETTE: {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        Check(m_bps != 16 && TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) == 1 && r && g && b);
        const size_t entries = size_t(1) << m_bps;
        m_cmap.resize(entries * 3);
        for (size_t i = 0; i < entries; ++i) {
            m_cmap[i * 3] = Reduce16(r[i]);
            m_cmap[i * 3 + 1] = Reduce16(g[i]);
            m_cmap[i * 3 + 2] = Reduce16(b[i]);
        }
        m_palette = true;
        // The expanded row holds R, G, B, then samples 1.. of the source.
        m_map = PixelMap::Direct(m_spp + 2u, 3, IMP_MODEL_RGB);
        kind = "palette";
        break;
    }
    case PHOTOMETRIC_RGB:
        Check(colour >= 3, IMP_ERR_UNSUPPORTED);
        m_map = PixelMap::Direct(m_spp, 3, IMP_MODEL_RGB);
        kind = "RGB";
        break;
    case PHOTOMETRIC_SEPARATED:
        if (colour == 1) {
            model = IMP_MODEL_BLACK;
            kind = "one ink";
        } else if (inkSet == INKSET_CMYK && colour >= 4) {
            model = IMP_MODEL_CMYK;
            kind = colour == 4 ? "CMYK" : "CMYK and spot inks";
        } else {
            model = IMP_MODEL_NCOLOR;
            kind = "separated inks";
        }
        Check(colour <= IMP_MAX_CHANNELS, IMP_ERR_UNSUPPORTED);
        m_map = PixelMap::Direct(m_spp, colour, model);
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
        Check(colour >= 3 && m_bps >= 8, IMP_ERR_UNSUPPORTED);
        model = IMP_MODEL_LAB;
        if (m_photometric == PHOTOMETRIC_CIELAB) m_kinds[1] = m_kinds[2] = kSignedLab;
        m_map = PixelMap::Direct(m_spp, 3, IMP_MODEL_LAB);
        kind = m_photometric == PHOTOMETRIC_CIELAB ? "CIELab" : "ICCLab";
        break;
    default:
        Fail(IMP_ERR_UNSUPPORTED);
    }

    // The first alpha among the extra samples is composited over white; other extra samples are dropped.
    for (uint16_t e = 0; e < extraCount && e < typesKnown; ++e) {
        if (extraTypes[e] == EXTRASAMPLE_ASSOCALPHA || extraTypes[e] == EXTRASAMPLE_UNASSALPHA) {
            uint32_t sample = colour + e + (m_palette ? 2u : 0u);
            m_map.SetAlpha(extraTypes[e] == EXTRASAMPLE_ASSOCALPHA ? Alpha::Associated : Alpha::Unassociated, sample);
            break;
        }
    }
    m_needed.assign(m_spp, 0);
    for (uint32_t c = 0; c < m_map.outChannels; ++c) {
        uint32_t s = m_map.source[c];
        if (m_palette) s = s < 3 ? 0 : s - 2;
        m_needed[s] = 1;
    }
    if (m_map.alpha != Alpha::None) m_needed[m_palette ? m_map.alphaSample - 2 : m_map.alphaSample] = 1;

    m_tiled = TIFFIsTiled(tif) != 0;
    if (m_tiled) {
        Check(TIFFGetField(tif, TIFFTAG_TILEWIDTH, &m_tileWidth) == 1 && TIFFGetField(tif, TIFFTAG_TILELENGTH, &m_tileHeight) == 1);
        Check(m_tileWidth > 0 && m_tileHeight > 0);
        uint64_t tileSize = TIFFTileSize64(tif);
        Check(tileSize > 0 && tileSize <= uint64_t(kMaxAlloc), IMP_ERR_UNSUPPORTED);
    } else {
        uint64_t lineSize = TIFFScanlineSize64(tif);
        Check(lineSize > 0 && lineSize <= uint64_t(kMaxAlloc), IMP_ERR_UNSUPPORTED);
    }

    ImageHeader h;
    h.width = m_width;
    h.height = m_height;
    h.channels = m_map.outChannels;
    h.colorModel = model;
    if (m_tiled) h.bandRows = m_tileHeight < m_height ? m_tileHeight : m_height;
    float xres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) == 1 && std::isfinite(xres) && xres > 0) {
        if (unit == RESUNIT_INCH) h.dpi = xres;
        else if (unit == RESUNIT_CENTIMETER) h.dpi = xres * 2.54;
    }
    uint32_t iccSize = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccSize, &icc) == 1 && icc && iccSize > 0)
        m_icc.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccSize);
    h.description = std::string("TIFF, ") + kind + ", " + std::to_string(m_bps) + (m_bps == 1 ? " bit, " : " bits, ") +
                    CompressionName(compression) + (m_tiled ? ", tiled" : "") +
                    (m_planar == PLANARCONFIG_SEPARATE ? ", planar" : "");
    return h;
}

void TiffReader::ConvertPiece(uint32_t pixels, uint8_t* out) {
    if (!m_palette) {
        m_map.Row(m_raw.data(), out, pixels);
        return;
    }
    const uint32_t in = m_spp, ex = m_spp + 2u;
    const size_t entries = m_cmap.size() / 3;
    for (uint32_t i = 0; i < pixels; ++i) {
        uint8_t* e = &m_expanded[size_t(i) * ex];
        size_t idx = m_indices[i] < entries ? m_indices[i] : 0;
        e[0] = m_cmap[idx * 3];
        e[1] = m_cmap[idx * 3 + 1];
        e[2] = m_cmap[idx * 3 + 2];
        for (uint32_t s = 1; s < in; ++s) e[s + 2] = m_raw[size_t(i) * in + s];
    }
    m_map.Row(m_expanded.data(), out, pixels);
}

void TiffReader::CheckMessages() const {
    Check(m_messages.error.empty() && !m_messages.lostData, IMP_ERR_READ);
}

void TiffReader::Decode(const RowSink& sink) {
    Check(m_tif != nullptr, IMP_ERR_INTERNAL);
    m_messages = TiffMessages{};
    m_messages.decoding = true;
    const uint32_t pieceWidth = m_tiled ? m_tileWidth : m_width;
    const uint32_t bpp = m_map.outChannels;
    m_raw.assign(size_t(pieceWidth) * m_spp, 0);
    if (m_palette) {
        m_indices.assign(pieceWidth, 0);
        m_expanded.assign(size_t(pieceWidth) * (m_spp + 2u), 0);
    }
    const bool planar = m_planar == PLANARCONFIG_SEPARATE && m_spp > 1;
    const uint32_t planes = planar ? m_spp : 1;
    const uint32_t perPlane = planar ? 1 : m_spp;

    // Unpacks the samples of one plane's piece into m_raw (and the palette indices).
    auto unpackPlane = [&](const uint8_t* src, uint32_t plane, uint32_t pixels) {
        if (m_palette && plane == 0) UnpackIndices(src, m_bps, perPlane, pixels, m_indices.data());
        Unpack(src, m_bps, perPlane, pixels, m_kinds.data(), m_raw.data(), m_spp, plane);
    };

    if (!m_tiled) {
        // Planar strips: one handle per plane, so that every plane is read forward row by row.
        std::vector<TiffPtr> extra;
        std::vector<TIFF*> handles(planes, nullptr);
        for (uint32_t p = 0; p < planes; ++p) {
            if (!m_needed[planar ? p : 0]) continue;
            if (p == 0) {
                handles[p] = m_tif.get();
            } else {
                extra.push_back(OpenFile());
                Check(extra.back() != nullptr);
                handles[p] = extra.back().get();
            }
        }
        std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize64(m_tif.get())));
        for (uint32_t y = 0; y < m_height; ++y) {
            for (uint32_t p = 0; p < planes; ++p) {
                if (!handles[p]) continue;
                Check(TIFFReadScanline(handles[p], line.data(), y, static_cast<uint16_t>(p)) >= 0);
                CheckMessages();
                unpackPlane(line.data(), p, m_width);
            }
            ConvertPiece(m_width, sink.Row(y));
        }
        return;
    }

    const tmsize_t tileSize = TIFFTileSize(m_tif.get());
    Check(tileSize > 0);
    std::vector<std::vector<uint8_t>> tiles(planes);
    for (uint32_t p = 0; p < planes; ++p)
        if (m_needed[planar ? p : 0]) tiles[p].resize(static_cast<size_t>(tileSize));
    const tmsize_t tileRow = TIFFTileRowSize(m_tif.get());
    Check(tileRow > 0);
    for (uint32_t ty = 0; ty < m_height; ty += m_tileHeight) {
        const uint32_t rows = m_tileHeight < m_height - ty ? m_tileHeight : m_height - ty;
        for (uint32_t tx = 0; tx < m_width; tx += m_tileWidth) {
            const uint32_t cols = m_tileWidth < m_width - tx ? m_tileWidth : m_width - tx;
            for (uint32_t p = 0; p < planes; ++p) {
                if (tiles[p].empty()) continue;
                ttile_t t = TIFFComputeTile(m_tif.get(), tx, ty, 0, static_cast<uint16_t>(p));
                Check(TIFFReadEncodedTile(m_tif.get(), t, tiles[p].data(), tileSize) >= 0);
                CheckMessages();
            }
            for (uint32_t r = 0; r < rows; ++r) {
                for (uint32_t p = 0; p < planes; ++p)
                    if (!tiles[p].empty()) unpackPlane(tiles[p].data() + size_t(r) * size_t(tileRow), p, cols);
                ConvertPiece(cols, sink.Row(ty + r) + size_t(tx) * bpp);
            }
        }
    }
}

std::unique_ptr<ImageReader> Create() { return std::make_unique<TiffReader>(); }

}  // namespace

const ImporterDefinition& ThisImporter() {
    static const ImporterDefinition def{"TIFF image", 0, &Create};
    return def;
}

}  // namespace imp
