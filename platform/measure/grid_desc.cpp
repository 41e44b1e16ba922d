/*
 * Reads a line-based chart description into a flat list of patches and answers queries by row and
 * column or by fine-grid coordinates. Parsing goes top to bottom and relies on order: the magic
 * word first, channels and steps before the patches that use them, and the fine grid last. The
 * source text is kept, because Serialize stores that text and parses it again on loading.
 */
#include "platform/measure/grid_desc.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/base/archive.h"

namespace {

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& word, long long low, long long high, long long* value) {
    // An empty word has to be refused here: strtoll would read nothing, yet the end test below
    // would pass and give 0.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old value would look
    // like a failure.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace

CGridDesc1::CGridDesc1(const char* text) {
    if (!Parse(CString(text ? text : ""))) {
        // The reset drops everything a half-read text left behind, m_error included, so the
        // message is saved first and put back.
        const CString error = m_error;
        *this = CGridDesc1();
        m_error = error;
    }
}

bool CGridDesc1::Fail(const char* reason, int line) {
    m_error.Format("line %d: %s", line, reason);
    return false;
}

bool CGridDesc1::Parse(const CString& text) {
    m_text = text;
    std::istringstream lines{std::string(text.c_str())};
    std::string line;
    int number = 0;
    bool sawMagic = false, sawFine = false;
    long long value;
    while (std::getline(lines, line)) {
        ++number;
        // Cuts comments before splitting into words, so a chart name cannot contain '#' either.
        // Line numbers still count blank and comment lines.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (!sawMagic) {
            if (w.size() != 1 || w[0] != "CGR1") return Fail("not a chart description (CGR1 expected)", number);
            sawMagic = true;
            continue;
        }
        // FineIndex counts back from the end of m_patches, so a patch added after the fine grid
        // would shift its results.
        if (sawFine) return Fail("nothing may follow the fine grid", number);
        const std::string& key = w[0];
        if (key == "P") {
            if (m_channels == 0) return Fail("channels must come before the patches", number);
            // With 3 channels a patch line has 8 words: P, the kind, 3 coordinates and 3 values.
            if (w.size() != size_t(5 + m_channels)) return Fail("a patch has kind, 3 coordinates and a value per channel", number);
            if (m_patches.size() >= size_t(kMaxPatches)) return Fail("too many patches", number);
            Patch patch{};
            if (!ParseNumber(w[1], 0, 2, &value) || value == 1)
                return Fail("patch kind must be 0 or 2 (the fine grid comes from F)", number);
            patch.kind = BYTE(value);
            // Kind-0 coordinates are grid steps: with steps 6 they run from 0 to 5.
            const long long coordMax = patch.kind == 0 ? m_steps0 - 1 : 65535;  // kind 2 reads the low byte
            if (patch.kind == 0 && m_steps0 < 2) return Fail("kind-0 patches need steps of 2 or more", number);
            for (int c = 0; c < 3; ++c) {
                if (!ParseNumber(w[2 + c], 0, coordMax, &value)) return Fail("coordinate out of range", number);
                patch.coords[c] = WORD(value);
            }
            for (int c = 0; c < m_channels; ++c) {
                if (!ParseNumber(w[5 + c], 0, 255, &value)) return Fail("device value out of 0..255", number);
                patch.values[c] = BYTE(value);
            }
            m_patches.push_back(patch);
            continue;
        }
        if (key == "name") {
            // The rest of the line, blanks inside kept.
            const size_t start = line.find_first_not_of(" \t", line.find("name") + 4);
            // Dropping '\r' keeps the carriage return of a CRLF text out of the name.
            const size_t end = line.find_last_not_of(" \t\r");
            m_name = start == std::string::npos ? CString() : CString(line.substr(start, end - start + 1));
            continue;
        }
        // Patch and name lines have been handled above; the remaining keywords take exactly one
        // number.
        if (w.size() != 2) return Fail("a keyword takes one number", number);
        if (key == "id") {
            if (!ParseNumber(w[1], 0, 0xFFFFFFFFll, &value)) return Fail("bad identifier", number);
            m_id = DWORD(value);
        } else if (key == "rows" || key == "columns") {
            if (!ParseNumber(w[1], 1, kMaxPatches, &value)) return Fail("bad row or column count", number);
            (key == "rows" ? m_rows : m_columns) = int(value);
        } else if (key == "channels") {
            // Patches already read were checked against the old channel count, so it may not
            // change after them.
            if (!m_patches.empty() || !ParseNumber(w[1], 1, kMaxChannels, &value))
                return Fail("channels must be 1 to 8, before the patches", number);
            m_channels = int(value);
        } else if (key == "steps") {
            if (!m_patches.empty() || !ParseNumber(w[1], 2, 256, &value))
                return Fail("steps must be 2 to 256, before the patches", number);
            m_steps0 = int(value);
        } else if (key == "F") {
            if (m_channels == 0) return Fail("channels must come before the fine grid", number);
            if (!ParseNumber(w[1], 2, 255, &value)) return Fail("fine grid steps must be 2 to 255", number);
            const long long n = value;
            // Computed in 64 bits: 255 steps would ask for 16,581,375 patches, and the limit is
            // tested before any is added.
            if (static_cast<long long>(m_patches.size()) + n * n * n > kMaxPatches) return Fail("too many patches", number);
            m_steps1 = int(n);
            // Reverse cube order: the first fine patch is (n−1, n−1, n−1), the last (0, 0, 0).
            for (long long index = n * n * n - 1; index >= 0; --index) {
                Patch patch{};
                patch.kind = 1;
                // Splits the index into base-n digits, k running fastest: with n = 3, index 5
                // gives (0, 1, 2).
                const long long i = index / (n * n), j = (index / n) % n, k = index % n;
                const long long ijk[3] = {i, j, k};
                // With n = 3, coordinates 0, 1 and 2 become 255, 128 and 0. Channels beyond the
                // third stay 0, and with fewer than three the extra axes only set coordinates.
                for (int a = 0; a < 3; ++a) {
                    patch.coords[a] = WORD(ijk[a]);
                    // Coordinate 0 is full ink, n − 1 none.
                    if (a < m_channels) patch.values[a] = BYTE(255 - ijk[a] * 255 / (n - 1));
                }
                m_patches.push_back(patch);
            }
            sawFine = true;
        } else {
            return Fail("unknown keyword", number);
        }
    }
    if (!sawMagic) return Fail("empty description", number);
    if (m_channels == 0 || m_patches.empty()) return Fail("a chart needs channels and patches", number);
    // This equality keeps every index GetValue computes inside m_patches. The product is 64-bit
    // because rows and columns are each limited on their own.
    if (uint64_t(m_rows) * uint64_t(m_columns) != m_patches.size())
        return Fail("rows × columns must equal the patch count", number);
    m_valid = true;
    return true;
}

// Gives -1 for an index outside the list.
int CGridDesc1::GetPatchKind(int index) const {
    if (index < 0 || size_t(index) >= m_patches.size()) return -1;
    return m_patches[size_t(index)].kind;
}

// An index outside the list gives three zeros, the same as a patch at the origin, so callers that
// must tell them apart check the index first.
void CGridDesc1::GetPatchCoords(int index, WORD* coords) const {
    for (int c = 0; c < 3; ++c)
        coords[c] = index < 0 || size_t(index) >= m_patches.size() ? 0 : m_patches[size_t(index)].coords[c];
}

// Patches lie row by row: with 4 columns, row 1 column 2 is patch 6. values needs room for one
// entry per channel and is left untouched on failure.
bool CGridDesc1::GetValue(int row, int column, WORD* values) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return false;
    const Patch& patch = m_patches[size_t(row) * size_t(m_columns) + size_t(column)];
    for (int c = 0; c < m_channels; ++c) values[c] = patch.values[c];
    return true;
}

bool CGridDesc1::GetFineValue(int i, int j, int k, WORD* values) const {
    const int index = FineIndex(i, j, k);
    if (index < 0) return false;
    for (int c = 0; c < m_channels; ++c) values[c] = m_patches[size_t(index)].values[c];
    return true;
}

// Inverts the reverse cube order from the end of the list. With 10 other patches and n = 3 there
// are 37: (0, 0, 0) is 36 and (2, 2, 2) is 37 - 24 - 2 - 1 = 10, the first fine patch. Without a
// fine grid the result is -1.
int CGridDesc1::FineIndex(int i, int j, int k) const {
    const int n = m_steps1;
    if (n < 2 || i < 0 || j < 0 || k < 0 || i >= n || j >= n || k >= n) return -1;
    return int(m_patches.size()) - n * (j + i * n) - k - 1;
}

// An empty stored text loads as a default description, not as an error.
void CGridDesc1::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_text;
        return;
    }
    CString text;
    ar >> text;
    if (text.IsEmpty()) {
        *this = CGridDesc1();
        return;
    }
    // Parsed into a separate object, so a bad text throws while this one still holds its old
    // contents.
    CGridDesc1 loaded(text.c_str());
    if (!loaded.IsValid()) throw CArchiveException(CArchiveException::generic);
    *this = loaded;
}
