// RdPhs: the raster EPS files an image editor writes: a PostScript section (plain, or behind the DOS EPS
// binary header) whose "%ImageData:" comment describes the pixels that follow its start marker:
//
//   %ImageData: <width> <height> <bits> <mode> <pad channels> <block size> <encoding> "<start marker>"
//
// bits 1 or 8; mode 1 grey (bilevel at 1 bit), 2 Lab, 3 RGB, 4 CMYK; pad channels are stored after the
// colour channels and skipped; block size 1 when the channels are pixel-interleaved, else the bytes of one
// channel's row (channels one after the other per row); encoding 1 binary, 2 hex, 3 to 6 JPEG. The data
// starts after the line that ends in the marker. The editor's resource block ("%BeginPhotoshop:", hex
// lines up to "%EndPhotoshop") gives the resolution (resource 1005) and the ICC profile (resource 1039).
#include "plugins/importers/byte_source.h"
#include "plugins/importers/image_reader.h"
#include "plugins/importers/jpeg_decoder.h"
#include "plugins/importers/pixel_map.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace imp {
namespace {

constexpr uint64_t kMaxHeader = 64u << 20;     // bytes searched for the comment and the marker
constexpr size_t kMaxLine = 1u << 16;          // longer lines are cut (only comments matter here)
constexpr uint32_t kMaxChannels = 64;          // colour and pad channels of the file

enum Encoding { kBinary = 1, kHex = 2 };

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// One line without its end (CR, LF or CR LF); false at the end of the range.
bool ReadLine(ByteStream& in, std::string& line) {
    line.clear();
    if (in.AtEnd()) return false;
    for (;;) {
        int c = in.Get();
        if (c < 0) return true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.Peek() == '\n') in.Get();
            return true;
        }
        if (line.size() < kMaxLine) line += char(c);
    }
}

// Numbers of a comment in the "C" locale; stops at the first thing that is not a number.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end) break;
        double v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) break;
        out.push_back(v);
        p = r.ptr;
    }
    return out;
}

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

struct ImageData {
    uint32_t width = 0, height = 0, bits = 0, mode = 0, pad = 0, blockSize = 0, encoding = 0;
    std::string marker;
};

bool ParseImageData(const std::string& rest, ImageData& d) {
    const size_t quote = rest.find('"');
    if (quote == std::string::npos) return false;
    const size_t close = rest.find('"', quote + 1);
    if (close == std::string::npos || close == quote + 1) return false;
    d.marker = rest.substr(quote + 1, close - quote - 1);
    std::vector<double> v = Numbers(rest.substr(0, quote));
    if (v.size() != 7) return false;
    for (double x : v)
        if (x < 0 || x > 4294967295.0 || x != double(uint64_t(x))) return false;
    d.width = uint32_t(v[0]), d.height = uint32_t(v[1]), d.bits = uint32_t(v[2]), d.mode = uint32_t(v[3]);
    d.pad = uint32_t(v[4]), d.blockSize = uint32_t(v[5]), d.encoding = uint32_t(v[6]);
    return true;
}

class PhsReader : public ImageReader {
public:
    ImageHeader Open(const ImpSource& source) override;
    void Decode(const RowSink& sink) override;

private:
    void ReadResources(const std::vector<uint8_t>& block, double& dpi);
    // One row of file samples to 8-bit colour samples, pixel-interleaved.
    void Unpack(const uint8_t* row, uint8_t* out) const;
    void DecodeJpeg(const RowSink& sink);

    std::unique_ptr<ByteSource> m_src;
    uint64_t m_dataStart = 0, m_sectionEnd = 0;
    ImageData m_data;
    uint32_t m_colour = 0;     // colour channels
    uint64_t m_rowBytes = 0;   // one file row
    uint64_t m_channelRow = 0; // one channel's part of a file row
    bool m_lineInterleaved = false;
    bool m_jpeg = false;
    PixelMap m_map;
};

ImageHeader PhsReader::Open(const ImpSource& source) {
    m_src = std::make_unique<ByteSource>(source);
    const uint64_t size = m_src->Size();
    uint8_t head[12] = {};
    const size_t got = m_src->ReadSome(0, head, sizeof(head));
    uint64_t begin = 0, end = size;
    if (got >= 12 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 && head[3] == 0xC6) {
        begin = Le32(head + 4);
        const uint64_t length = Le32(head + 8);
        Check(begin <= size && length <= size - begin);
        end = begin + length;
    }
    uint8_t start[5] = {};
    const size_t n = m_src->ReadSome(begin, start, 5);
    if (n >= 1 && start[0] == 0x04) ++begin;
    m_src->ReadSome(begin, start, 4);
    Check(end - begin >= 4 && std::memcmp(start, "%!PS", 4) == 0, IMP_ERR_OPEN);
    m_sectionEnd = end;

    ByteStream in(*m_src, begin, end);
    std::string line;
    bool haveData = false, found = false;
    std::vector<uint8_t> resources;
    double bbox[4] = {0, 0, 0, 0};
    bool haveBox = false;
    while (!found && in.Position() - begin < kMaxHeader && ReadLine(in, line)) {
        if (!haveData && StartsWith(line, "%ImageData:")) {
            Check(ParseImageData(line.substr(11), m_data), IMP_ERR_UNSUPPORTED);
            haveData = true;
        } else if (haveData && !m_data.marker.empty() &&
                   (line == m_data.marker ||
                    (line.size() > m_data.marker.size() &&
                     line.compare(line.size() - m_data.marker.size(), std::string::npos, m_data.marker) == 0 &&
                     IsSpace(line[line.size() - m_data.marker.size() - 1])))) {
            found = true;
            m_dataStart = in.Position();
        } else if (StartsWith(line, "%BeginPhotoshop:") && resources.empty()) {
            std::vector<double> v = Numbers(line.substr(16));
            const uint64_t declared = !v.empty() && v[0] > 0 && v[0] < double(kMaxHeader) ? uint64_t(v[0]) : kMaxHeader;
            int high = -1;
            while (ReadLine(in, line) && !StartsWith(line, "%EndPhotoshop")) {
                for (size_t i = 1; i < line.size() && resources.size() < declared; ++i) {
                    int d = HexDigit(static_cast<unsigned char>(line[i]));
                    if (d < 0) continue;
                    if (high < 0) {
                        high = d;
                    } else {
                        resources.push_back(uint8_t(high * 16 + d));
                        high = -1;
                    }
                }
                if (in.Position() - begin >= kMaxHeader) break;
            }
        } else if (StartsWith(line, "%%HiResBoundingBox:") || (!haveBox && StartsWith(line, "%%BoundingBox:"))) {
            std::vector<double> v = Numbers(line.substr(line.find(':') + 1));
            if (v.size() == 4) {
                for (int i = 0; i < 4; ++i) bbox[i] = v[i];
                haveBox = true;
            }
        }
    }
    Check(haveData && found, IMP_ERR_UNSUPPORTED);

    const ImageData& d = m_data;
    Check(d.width >= 1 && d.width <= IMP_MAX_EXTENT && d.height >= 1 && d.height <= IMP_MAX_EXTENT);
    Check(d.bits == 8 || (d.bits == 1 && d.mode == 1), IMP_ERR_UNSUPPORTED);
    Check(d.mode >= 1 && d.mode <= 4, IMP_ERR_UNSUPPORTED);
    m_colour = d.mode == 1 ? 1 : d.mode == 4 ? 4 : 3;
    const uint32_t channels = m_colour + d.pad;
    Check(d.pad <= kMaxChannels - m_colour, IMP_ERR_UNSUPPORTED);
    const uint64_t channelRow = (uint64_t(d.width) * d.bits + 7) / 8;
    Check(d.blockSize == 1 || d.blockSize == channelRow, IMP_ERR_UNSUPPORTED);
    m_lineInterleaved = d.blockSize == channelRow && channels > 1;
    // Several channels of one bit each only come one row after the other.
    Check(d.bits == 8 || channels == 1 || m_lineInterleaved, IMP_ERR_UNSUPPORTED);
    m_channelRow = channelRow;
    m_rowBytes = m_lineInterleaved ? channelRow * channels : (uint64_t(d.width) * channels * d.bits + 7) / 8;

    m_jpeg = d.encoding >= 3 && d.encoding <= 6;
    Check(d.encoding == kBinary || d.encoding == kHex || m_jpeg, IMP_ERR_UNSUPPORTED);
    const uint64_t available = m_sectionEnd - m_dataStart;
    if (d.encoding == kBinary) Check(m_rowBytes <= available / d.height);
    if (d.encoding == kHex) Check(m_rowBytes <= available / 2 / d.height);
    int32_t model = IMP_MODEL_RGB;
    if (d.mode == 1) {
        m_map = PixelMap::GreyToRgb(1, false);
    } else {
        model = d.mode == 2 ? IMP_MODEL_LAB : d.mode == 3 ? IMP_MODEL_RGB : IMP_MODEL_CMYK;
        m_map = PixelMap::Direct(m_colour, m_colour, model);
    }
    if (m_jpeg) {
        // The JPEG stream holds the colour channels only.
        Check(d.bits == 8, IMP_ERR_UNSUPPORTED);
        JpegDecoder jpeg(*m_src, m_dataStart, m_sectionEnd);
        Check(jpeg.ReadHeader());
        Check(jpeg.Width() == d.width && jpeg.Height() == d.height && jpeg.Components() == int(m_colour));
        if (d.mode == 4 && jpeg.InvertedCmyk())
            for (uint32_t c = 0; c < 4; ++c) m_map.invert[c] = 1;
    }

    ImageHeader h;
    h.width = d.width;
    h.height = d.height;
    h.channels = m_map.outChannels;
    h.colorModel = model;
    ReadResources(resources, h.dpi);
    if (h.dpi <= 0 && haveBox && bbox[2] > bbox[0]) h.dpi = d.width * 72.0 / (bbox[2] - bbox[0]);
    static const char* const kModes[] = {"", "grey", "Lab", "RGB", "CMYK"};
    const char* kind = d.mode == 1 && d.bits == 1 ? "bilevel" : kModes[d.mode];
    h.description = std::string("Raster EPS, ") + kind + ", " + (m_jpeg ? "JPEG" : d.encoding == kHex ? "hex" : "binary");
    return h;
}

// Image resources: "8BIM", id, padded Pascal name, size, data padded to an even length; big-endian.
void PhsReader::ReadResources(const std::vector<uint8_t>& block, double& dpi) {
    size_t p = 0;
    while (p + 8 <= block.size() && std::memcmp(&block[p], "8BIM", 4) == 0) {
        const uint16_t id = Be16(&block[p + 4]);
        size_t q = p + 6;
        if (q >= block.size()) return;
        q += (1u + block[q] + 1u) & ~size_t(1);
        if (q + 4 > block.size()) return;
        const uint32_t size = Be32(&block[q]);
        q += 4;
        if (size > block.size() - q) return;
        const uint8_t* data = &block[q];
        if (id == 1005 && size >= 16) {
            // Always pixels per inch; the unit that follows only says how an editor displays it.
            const double res = Be32(data) / 65536.0;
            if (res > 0) dpi = res;
        } else if (id == 1039 && size > 0) {
            m_icc.assign(data, data + size);
        }
        p = q + size + (size & 1);
    }
}

void PhsReader::Unpack(const uint8_t* row, uint8_t* out) const {
    const uint32_t w = m_data.width, colour = m_colour, channels = m_colour + m_data.pad;
    if (m_data.bits == 1) {  // one grey channel, first in the row
        for (uint32_t x = 0; x < w; ++x) out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    } else if (m_lineInterleaved) {
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < colour; ++c) out[size_t(x) * colour + c] = row[c * m_channelRow + x];
    } else {
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < colour; ++c) out[size_t(x) * colour + c] = row[size_t(x) * channels + c];
    }
}

void PhsReader::Decode(const RowSink& sink) {
    if (m_jpeg) {
        DecodeJpeg(sink);
        return;
    }
    ByteStream in(*m_src, m_dataStart, m_sectionEnd);
    std::vector<uint8_t> row(static_cast<size_t>(m_rowBytes));
    std::vector<uint8_t> samples(size_t(m_data.width) * m_colour);
    for (uint32_t y = 0; y < m_data.height; ++y) {
        if (m_data.encoding == kBinary) {
            in.Read(row.data(), row.size());
        } else {
            for (uint8_t& b : row) {
                int high = -1;
                for (;;) {
                    int c = in.Get();
                    Check(c >= 0);
                    if (IsSpace(c)) continue;
                    int d = HexDigit(c);
                    Check(d >= 0);
                    if (high < 0) {
                        high = d;
                        continue;
                    }
                    b = uint8_t(high * 16 + d);
                    break;
                }
            }
        }
        Unpack(row.data(), samples.data());
        m_map.Row(samples.data(), sink.Row(y), m_data.width);
    }
}

void PhsReader::DecodeJpeg(const RowSink& sink) {
    JpegDecoder jpeg(*m_src, m_dataStart, m_sectionEnd);
    Check(jpeg.ReadHeader());
    // Colour-transformed data goes back to the values the writer had: RGB and Lab through RGB.
    J_COLOR_SPACE out = m_data.mode == 1 ? JCS_GRAYSCALE : m_data.mode == 4 ? JCS_CMYK : JCS_RGB;
    Check(jpeg.Start(out));
    std::vector<uint8_t> samples(size_t(m_data.width) * m_colour);
    for (uint32_t y = 0; y < m_data.height; ++y) {
        Check(jpeg.ReadRow(samples.data()));
        m_map.Row(samples.data(), sink.Row(y), m_data.width);
    }
    Check(jpeg.Finish());
}

std::unique_ptr<ImageReader> Create() { return std::make_unique<PhsReader>(); }

}  // namespace

const ImporterDefinition& ThisImporter() {
    static const ImporterDefinition def{"Raster EPS", 0, &Create};
    return def;
}

}  // namespace imp
