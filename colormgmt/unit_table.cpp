// Unit records, their parsing from settings and resources, and the length conversions.
#include "colormgmt/unit_table.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/base/ini_file.h"
#include "platform/base/res_chain.h"

namespace {

// The whole text as a number; from_chars never looks at the locale.
template <class T>
bool ReadNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: for "25.4mm" the parse stops at the "m" and the text is
    // refused.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

CUnitTable::CUnitTable(CIniFile* iniFile) : m_iniFile(iniFile) {}

// Values are stored unchecked, unlike those that pass ParseUnit; the caller must keep unitsPerInch
// above 0, because the conversions from units divide by it.
int CUnitTable::AddUnit(const char* key, const char* name, double unitsPerInch, int decimals) {
    m_units.push_back(CUnitRecord{key, name, unitsPerInch, decimals});
    return GetUnitCount() - 1;
}

bool CUnitTable::ParseUnit(const char* value, CUnitRecord& unit) {
    std::string_view text(value ? value : "");
    std::string_view parts[3];
    int count = 0;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Checked before the write, so a fourth part is refused instead of running past the array.
        // A name therefore cannot contain a comma.
        if (count == 3) return false;
        parts[count++] = TrimBlanks(part);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count != 3) return false;

    double factor = 0;
    int decimals = 0;
    // from_chars also accepts "inf" and "nan", so a finite value has to be asked for separately.
    if (!ReadNumber(parts[0], factor) || !std::isfinite(factor) || factor <= 0) return false;
    if (!ReadNumber(parts[1], decimals) || decimals < 0) return false;
    if (parts[2].empty()) return false;
    // The unit is written only after every check has passed; a refused value leaves it as it was.
    unit.unitsPerInch = factor;
    unit.decimals = decimals;
    unit.name = CString(parts[2]);
    return true;
}

int CUnitTable::LoadFromIni(const char* section) {
    if (!m_iniFile) return 0;
    int added = 0;
    for (const CString& key : m_iniFile->SectionKeys(section)) {
        CString value = m_iniFile->GetString(section, key, "");
        if (value.IsEmpty()) continue;
        CUnitRecord unit;
        unit.key = key;
        if (!ParseUnit(value, unit)) continue;
        m_units.push_back(unit);
        ++added;
    }
    return added;
}

int CUnitTable::LoadFromText(const char* text) {
    std::string_view all(text ? text : "");
    int added = 0;
    size_t start = 0;
    // start may equal the size, as after a closing bar: the last item is then empty, has no equals
    // sign and is skipped.
    while (start <= all.size()) {
        size_t bar = all.find('|', start);
        std::string_view item = all.substr(start, bar == std::string_view::npos ? bar : bar - start);
        size_t equals = item.find('=');
        // The first equals sign ends the key, so a name may hold further ones; an item with an
        // empty key is skipped.
        if (equals != std::string_view::npos && equals > 0) {
            CUnitRecord unit;
            unit.key = CString(item.substr(0, equals));
            if (ParseUnit(CString(item.substr(equals + 1)), unit)) {
                m_units.push_back(unit);
                ++added;
            }
        }
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return added;
}

int CUnitTable::LoadFromResource(unsigned stringId) {
    CString text;
    if (!AfxLoadString(stringId, text)) return 0;
    return LoadFromText(text);
}

const CUnitRecord* CUnitTable::GetUnit(int index) const {
    // The current unit is set without a check, so it goes through the same range test as a given
    // index. The returned pointer is valid only until the next unit is appended, which may move
    // the records.
    if (index == -1) index = m_currentUnit;
    if (index < 0 || index >= GetUnitCount()) return nullptr;
    return &m_units[static_cast<size_t>(index)];
}

// The first match wins: when a key was loaded twice, the earlier unit is the one found.
int CUnitTable::FindUnit(const char* key) const {
    for (size_t i = 0; i < m_units.size(); ++i)
        if (EqualsNoCaseAscii(m_units[i].key.str(), key ? key : "")) return static_cast<int>(i);
    return -1;
}

int64_t CUnitTable::Nearest(double x) {
    double r = std::trunc(x + 0.5);
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(r)) return 0;
    // 2^63 is exactly representable; anything at or above it is held at the top.
    constexpr double kTop = 9223372036854775808.0;
    if (r >= kTop) return std::numeric_limits<int64_t>::max();
    if (r <= -kTop) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

double CUnitTable::PixelsToUnits(double pixels, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    if (!unit || m_resolution == 0) return 0;
    // At 600 dpi and 25.4 units per inch, 300 pixels give 300 * 25.4 / 600 = 12.7.
    return pixels * unit->unitsPerInch / m_resolution;
}

double CUnitTable::PixelsToUnitsScaled(double pixels, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    // The ratio scales the resolution: 600 dpi at ratio 0.5 counts as 300, so 300 pixels are a
    // full inch.
    double divisor = m_resolution * m_ratio;
    if (!unit || divisor == 0) return 0;
    return pixels * unit->unitsPerInch / divisor;
}

int64_t CUnitTable::UnitsToPixels(double value, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    if (!unit) return 0;
    // At 600 dpi and 25.4 units per inch, 10 units are 236.22 pixels, rounded to 236. An unset
    // resolution needs no test here, as it is a factor and not the divisor.
    return Nearest(m_resolution / unit->unitsPerInch * value);
}

int64_t CUnitTable::UnitsToPixelsScaled(double value, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    if (!unit) return 0;
    return Nearest(m_resolution / unit->unitsPerInch * m_ratio * value);
}

double CUnitTable::InternalToUnits(double length, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    if (!unit) return 0;
    return length * unit->unitsPerInch / kInternalPerInch;
}

int64_t CUnitTable::UnitsToInternal(double value, int index) const {
    const CUnitRecord* unit = GetUnit(index);
    if (!unit) return 0;
    // With 25.4 units per inch, 10 units are 708.66 internal lengths, rounded to 709.
    return Nearest(value / unit->unitsPerInch * kInternalPerInch);
}

int64_t CUnitTable::InternalToPixels(double length) const {
    return Nearest(length * m_resolution / kInternalPerInch);
}

int64_t CUnitTable::InternalToPixelsScaled(double length) const {
    return Nearest(length * m_resolution * m_ratio / kInternalPerInch);
}

int64_t CUnitTable::PixelsToInternal(double pixels) const {
    // Here the resolution is the divisor, so zero is caught first. At 600 dpi, 100 pixels give 300
    // internal lengths.
    if (m_resolution == 0) return 0;
    return Nearest(pixels * kInternalPerInch / m_resolution);
}
