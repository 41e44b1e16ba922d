// RdCgr: colour-grid text files ("CGDS"), as the colour book writes them, drawn as Lab patches:
//
//   CGDS / Version= 2 / Hue <h> or Gray / idCgrResource= 0 / nCount= <n> / nCountX= <rows> /
//   nCountY= <columns> / nCountBase= 0 / nCountFine= 0 / nPrimCols= 3 / nPhotometric= 1 /
//   then n lines "R= 0 0 0 PrimCols= <L> <a> <b>", rows outer and columns inner.
//
// Each patch is kPatch pixels square with kGap pixels of white paper around it, at kDpi dots per inch.
//
// With an options block that carries a chart (plugins/sdk/grid_parms.h) it draws one part of that chart
// instead: device values as inks, kGap pixels of paper around each patch, at CGR_GRID_DPI.
#include "plugins/importers/byte_source.h"
#include "plugins/importers/chart_part.h"
#include "plugins/importers/image_reader.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace imp {
namespace {

constexpr uint32_t kPatch = 40;
constexpr uint32_t kGap = 4;
constexpr double kDpi = 72;
constexpr uint64_t kMaxFile = 64u << 20;
const uint8_t kPaper[3] = {255, 128, 128};

// Line ends are not stripped here, since Open has already split on them; a text of blanks alone
// becomes empty.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Whole numbers of a text; false when anything else stands in it.
bool Integers(const std::string& text, std::vector<long>& out) {
    // An empty or blank text returns true with no numbers, so callers also compare the count.
    // from_chars stops at the first foreign character and the next round fails on it: "1.5" yields
    // 1, then false at the point.
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end) return true;
        long v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return false;
        out.push_back(v);
        p = r.ptr;
    }
}

class CgrReader : public ImageReader {
public:
    ImageHeader Open(const ImpSource& source) override;
    void Decode(const RowSink& sink) override;

private:
    ImageHeader OpenChart(const CgrGridParms& parms);
    void DecodeChart(const RowSink& sink);

    // Set by OpenChart only; Decode takes it as the sign to draw a chart instead of m_lab.
    std::unique_ptr<ChartPart> m_chart;
    uint32_t m_rows = 0, m_columns = 0;
    std::vector<uint8_t> m_lab;  // per patch, rows outer
};

// The chart block of the options, or null when they carry no chart.
const CgrGridParms* ChartParms(const ImpSource& source) {
    if (!source.parms) return nullptr;
    // The size at the head of the block is read by itself first: until it covers CgrGridParms, the
    // chart fields may lie past the block's end.
    uint32_t size;
    std::memcpy(&size, source.parms, sizeof(size));
    if (size < sizeof(CgrGridParms)) return nullptr;
    const auto* parms = reinterpret_cast<const CgrGridParms*>(source.parms);
    return parms->chartData ? parms : nullptr;
}

ImageHeader CgrReader::OpenChart(const CgrGridParms& parms) {
    m_chart = std::make_unique<ChartPart>(parms.chartData, parms.chartSize, parms);
    ImageHeader h;
    // ChartPart has already held these extents to IMP_MAX_EXTENT, counting the gap as a plain 4,
    // so kGap and that figure must change together.
    h.width = m_chart->PrintedColumns() * (m_chart->PatchWidth() + kGap) + kGap;
    h.height = m_chart->PrintedRows() * (m_chart->PatchHeight() + kGap) + kGap;
    h.channels = m_chart->Channels();
    // ChartPart never reports fewer than 4 channels, so what remains for the other model is 5 to
    // 8.
    h.colorModel = h.channels == 4 ? IMP_MODEL_CMYK : IMP_MODEL_NCOLOR;
    h.dpi = CGR_GRID_DPI;
    h.description = "Colour grid, " + (m_chart->Name().empty() ? std::string("chart") : m_chart->Name()) + ", part " +
                    std::to_string(parms.partIndex + 1);
    return h;
}

// Draws each row of patches once into band and copies it for every pixel row it covers. It works
// from the header member, so the one Open returned must be stored there first.
void CgrReader::DecodeChart(const RowSink& sink) {
    const uint32_t width = header.width, channels = header.channels;
    const uint32_t pitchX = m_chart->PatchWidth() + kGap, pitchY = m_chart->PatchHeight() + kGap;
    const std::vector<uint8_t> paper(size_t(width) * channels, 0);
    std::vector<uint8_t> band = paper;
    for (uint32_t y = 0; y < header.height; ++y) {
        uint8_t* out = sink.Row(y);
        // With a pitch of 44, rows 0 to 3 are paper, row 4 gives 0 and starts a patch, row 43
        // gives 39 and ends it, and rows 44 to 47 are paper again.
        const uint32_t inPitch = y < kGap ? 0 : (y - kGap) % pitchY;
        if (y < kGap || inPitch >= m_chart->PatchHeight()) {
            std::memcpy(out, paper.data(), paper.size());
            continue;
        }
        if (inPitch == 0) {  // a new row of patches: draw it once
            // Start again from paper: a place without a patch is skipped below and would otherwise
            // show the patch of the row above.
            band = paper;
            const uint32_t r = (y - kGap) / pitchY;
            for (uint32_t c = 0; c < m_chart->PrintedColumns(); ++c) {
                const uint8_t* values = m_chart->Patch(r, c);
                if (!values) continue;
                uint8_t* at = &band[(size_t(kGap) + size_t(c) * pitchX) * channels];
                for (uint32_t x = 0; x < m_chart->PatchWidth(); ++x, at += channels) std::memcpy(at, values, channels);
            }
        }
        std::memcpy(out, band.data(), band.size());
    }
}

ImageHeader CgrReader::Open(const ImpSource& source) {
    // With a chart in the options the source itself is never opened.
    if (const CgrGridParms* parms = ChartParms(source)) return OpenChart(*parms);
    ByteSource src(source);
    Check(src.Size() >= 4, IMP_ERR_OPEN);
    Check(src.Size() <= kMaxFile, IMP_ERR_UNSUPPORTED);
    std::string text(static_cast<size_t>(src.Size()), '\0');
    src.ReadAt(0, text.data(), text.size());
    Check(text.compare(0, 4, "CGDS") == 0, IMP_ERR_OPEN);

    std::vector<std::string> lines;
    size_t start = 0;
    // Going one past the last character keeps a final line that has no line end. The empty piece
    // between \r and \n is dropped, as blank lines are, so neither upsets the line count below.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            std::string line = Trim(text.substr(start, i - start));
            if (!line.empty()) lines.push_back(std::move(line));
            start = i + 1;
        }
    }
    // -1 stands for a key not seen and fails the range checks below.
    long count = -1, rows = -1, columns = -1;
    std::string title = "colour grid";
    size_t i = 1;
    std::vector<long> v;
    for (; i < lines.size() && lines[i].compare(0, 2, "R=") != 0; ++i) {
        const std::string& line = lines[i];
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            if (line == "Gray") title = "grey";
            else if (line.compare(0, 4, "Hue ") == 0) title = "hue " + Trim(line.substr(4));
            continue;
        }
        const std::string key = Trim(line.substr(0, eq));
        // A value that is no single number matters only for the keys tested below; any other key
        // may carry text.
        const bool number = Integers(line.substr(eq + 1), v) && v.size() == 1;
        if (key == "nCount") Check(number), count = v[0];
        else if (key == "nCountX") Check(number), rows = v[0];
        else if (key == "nCountY") Check(number), columns = v[0];
        else if (key == "nPrimCols") Check(number && v[0] == 3, IMP_ERR_UNSUPPORTED);
        else if (key == "nPhotometric") Check(number && v[0] == 1, IMP_ERR_UNSUPPORTED);
    }
    // The most patches n for which n * 44 + 4 still fits IMP_MAX_EXTENT.
    const uint64_t maxPatches = (IMP_MAX_EXTENT - kGap) / (kPatch + kGap);
    Check(rows >= 1 && columns >= 1 && uint64_t(rows) <= maxPatches && uint64_t(columns) <= maxPatches);
    // i stands at the first "R=" line, so 2 rows of 3 columns need nCount 6 and exactly 6 lines
    // from here; an extra line after the patches fails too.
    Check(count == rows * columns && lines.size() - i == uint64_t(count));
    m_rows = uint32_t(rows);
    m_columns = uint32_t(columns);
    m_lab.reserve(size_t(count) * 3);
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t prim = line.find("PrimCols=");
        Check(line.compare(0, 2, "R=") == 0 && prim != std::string::npos);
        // The three numbers after "R=" are only checked; the next call overwrites v with the
        // PrimCols values, which are kept.
        Check(Integers(line.substr(2, prim - 2), v) && v.size() == 3);
        Check(Integers(line.substr(prim + 9), v) && v.size() == 3);
        for (long c : v) {
            Check(c >= 0 && c <= 255);
            m_lab.push_back(uint8_t(c));
        }
    }

    ImageHeader h;
    h.width = m_columns * (kPatch + kGap) + kGap;
    h.height = m_rows * (kPatch + kGap) + kGap;
    h.channels = 3;
    h.colorModel = IMP_MODEL_LAB;
    h.dpi = kDpi;
    h.description = "Colour grid, " + title + ", " + std::to_string(m_columns) + " x " + std::to_string(m_rows) + " patches";
    return h;
}

void CgrReader::Decode(const RowSink& sink) {
    if (m_chart) return DecodeChart(sink);
    const uint32_t width = header.width;
    std::vector<uint8_t> paper(size_t(width) * 3);
    for (uint32_t x = 0; x < width; ++x) std::memcpy(&paper[size_t(x) * 3], kPaper, 3);
    // band needs no reset between rows of patches, as each one overwrites every patch column and
    // leaves the gaps alone.
    std::vector<uint8_t> band = paper;
    for (uint32_t y = 0; y < header.height; ++y) {
        uint8_t* out = sink.Row(y);
        const uint32_t inPitch = y < kGap ? 0 : (y - kGap) % (kPatch + kGap);
        if (y < kGap || inPitch >= kPatch) {
            std::memcpy(out, paper.data(), paper.size());
            continue;
        }
        if (inPitch == 0) {  // a new row of patches: draw it once
            const uint32_t r = (y - kGap) / (kPatch + kGap);
            // For c = 1 and x = 0 the pixel is 4 + 44 = 48, so the copy starts at byte 144 of the
            // band.
            for (uint32_t c = 0; c < m_columns; ++c)
                for (uint32_t x = 0; x < kPatch; ++x)
                    std::memcpy(&band[(size_t(kGap) + c * (kPatch + kGap) + x) * 3], &m_lab[(size_t(r) * m_columns + c) * 3], 3);
        }
        std::memcpy(out, band.data(), band.size());
    }
}

std::unique_ptr<ImageReader> Create() { return std::make_unique<CgrReader>(); }

}  // namespace

const ImporterDefinition& ThisImporter() {
    static const ImporterDefinition def{"Colour grid", 0, &Create};
    return def;
}

}  // namespace imp
