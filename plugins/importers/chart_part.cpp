/*
 * Turns the text of a chart into device values and picks the printed rows that one part covers.
 * The constructor parses the whole text first, because the layout and the part's range follow from
 * the row and column counts found there. The values stay in chart order; Patch maps a printed
 * place back to them through the stored mode and first row. A failed check throws, so no half-read
 * chart is ever handed out.
 */
#include "plugins/importers/chart_part.h"

#include "plugins/importers/image_reader.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace imp {
namespace {

constexpr uint64_t kMaxPatches = 1048576;
constexpr uint32_t kMaxChannels = 8;

// The whole word must be a number from low to high inclusive; "12x" fails on its tail. Callers
// that drop the result want only the check.
long long Number(const std::string& word, long long low, long long high) {
    long long v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    Check(r.ec == std::errc() && r.ptr == word.data() + word.size() && v >= low && v <= high);
    return v;
}

}  // namespace

ChartPart::ChartPart(const uint8_t* text, uint64_t size, const CgrGridParms& parms) {
    Check(text != nullptr && size >= 4 && size <= (64u << 20), IMP_ERR_PARMS);
    std::string s(reinterpret_cast<const char*>(text), size_t(size));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    Parse(s);

    m_mode = parms.layoutMode;
    uint32_t printedRows = m_rows;
    m_printedColumns = m_columns;
    m_patchWidth = m_patchHeight = 40;  // 0.4 inch at CGR_GRID_DPI
    switch (m_mode) {
    case CGR_LAYOUT_PLAIN: break;
    case CGR_LAYOUT_STRIP: m_patchWidth = 28; break;
    case CGR_LAYOUT_PAIRS:
        // Chart rows 2k and 2k + 1 share a printed row, rounded up: 5 rows print as 3.
        printedRows = (m_rows - 1) / 2 + 1;
        m_printedColumns = 2 * m_columns;
        break;
    default: Fail(IMP_ERR_PARMS);
    }
    // The 4 is the gap CgrReader leaves around patches. The height is taken for the whole chart,
    // before a part is cut from it.
    Check(uint64_t(m_printedColumns) * (m_patchWidth + 4) + 4 <= IMP_MAX_EXTENT, IMP_ERR_UNSUPPORTED);
    Check(uint64_t(printedRows) * (m_patchHeight + 4) + 4 <= IMP_MAX_EXTENT, IMP_ERR_UNSUPPORTED);
    if (parms.partSize == 0) {
        m_firstRow = 0;
        m_lastRow = printedRows;
        return;
    }
    // With 25 printed rows and a partSize of 10, part 2 covers rows 20 to 24, while part 3 would
    // start at 30 and is refused.
    const uint64_t first = uint64_t(parms.partIndex) * parms.partSize;
    Check(first < printedRows, IMP_ERR_PARMS);
    m_firstRow = uint32_t(first);
    m_lastRow = uint32_t(std::min<uint64_t>(printedRows, first + parms.partSize));
}

// The same rules as the profiler's reader of the text, so the printed patches are the ones it expects.
void ChartPart::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool magic = false, fine = false;
    uint32_t steps = 0;
    uint64_t patches = 0;
    while (std::getline(lines, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (!magic) {
            Check(w.size() == 1 && w[0] == "CGR1");
            magic = true;
            continue;
        }
        Check(!fine);
        const std::string& key = w[0];
        if (key == "name") {
            // Taken from the line, not from the words, so blanks inside the name survive.
            const size_t start = line.find_first_not_of(" \t", line.find("name") + 4);
            const size_t end = line.find_last_not_of(" \t\r");
            m_name = start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
        } else if (key == "P") {
            Check(m_chartChannels > 0 && w.size() == 5 + m_chartChannels && patches < kMaxPatches);
            const long long kind = Number(w[1], 0, 2);
            // Kind 0 has coordinates counted in steps, so the steps line must come before it; the
            // coordinates are checked and not kept.
            Check(kind != 1 && (kind == 2 || steps >= 2));
            for (int c = 0; c < 3; ++c) Number(w[2 + c], 0, kind == 0 ? steps - 1 : 65535);
            for (uint32_t c = 0; c < m_chartChannels; ++c) m_values.push_back(uint8_t(Number(w[5 + c], 0, 255)));
            ++patches;
        } else {
            Check(w.size() == 2);
            if (key == "id") Number(w[1], 0, 0xFFFFFFFFll);
            else if (key == "rows") m_rows = uint32_t(Number(w[1], 1, kMaxPatches));
            else if (key == "columns") m_columns = uint32_t(Number(w[1], 1, kMaxPatches));
            else if (key == "channels") Check(patches == 0), m_chartChannels = uint32_t(Number(w[1], 1, kMaxChannels));
            else if (key == "steps") Check(patches == 0), steps = uint32_t(Number(w[1], 2, 256));
            else if (key == "F") {
                Check(m_chartChannels > 0);
                const long long n = Number(w[1], 2, 255);
                // Tested before anything is appended: n = 101 gives 1030301 patches and can pass,
                // 102 gives 1061208 and cannot.
                Check(patches + uint64_t(n * n * n) <= kMaxPatches);
                // Reverse cube order: the first fine patch is (n-1, n-1, n-1), the paper white.
                for (long long index = n * n * n - 1; index >= 0; --index) {
                    // For n = 3, index 5 splits into 0, 1, 2 and gives 255, 128, 0 in the first
                    // three channels.
                    const long long ijk[3] = {index / (n * n), (index / n) % n, index % n};
                    for (uint32_t c = 0; c < m_chartChannels; ++c)
                        m_values.push_back(c < 3 ? uint8_t(255 - ijk[c] * 255 / (n - 1)) : 0);
                }
                patches += uint64_t(n * n * n);
                fine = true;
            } else Fail(IMP_ERR_READ);
        }
    }
    Check(magic && m_chartChannels > 0 && patches > 0 && uint64_t(m_rows) * m_columns == patches);
    // Up to four inks print as CMYK; the missing ones stay empty.
    m_channels = m_chartChannels < 4 ? 4 : m_chartChannels;
    if (m_channels != m_chartChannels) {
        // From here on m_channels is the stride of m_values, which Patch relies on.
        std::vector<uint8_t> wide(size_t(patches) * m_channels, 0);
        for (uint64_t p = 0; p < patches; ++p)
            for (uint32_t c = 0; c < m_chartChannels; ++c) wide[p * m_channels + c] = m_values[p * m_chartChannels + c];
        m_values.swap(wide);
    }
}

const uint8_t* ChartPart::Patch(uint32_t row, uint32_t column) const {
    uint64_t chartRow = m_firstRow + row, chartColumn = column;
    if (m_mode == CGR_LAYOUT_PAIRS) {
        // With 10 columns and a part that starts at 0, printed row 1 and column 13 lead to chart
        // row 3, column 3. m_firstRow counts printed rows, so it is added before the doubling.
        chartRow = chartRow * 2 + column / m_columns;
        chartColumn = column % m_columns;
        if (chartRow >= m_rows) return nullptr;
    }
    return &m_values[(chartRow * m_columns + chartColumn) * m_channels];
}

}  // namespace imp
