/*
 * Holds colours as separately owned entries, each with its own valid bit, and moves them through
 * an archive. Cube points are addressed through IndexOf, which counts back from the end of the
 * array, so Allocate must set the step and entry counts before a point is stored. Loading builds
 * the new entries in locals and replaces the old ones only after the checks pass. The monitor cube
 * adds gamma factors, which scale the gammas fitted against a nominal cube of the same size.
 */
#include "profiler/engine/col_arr.h"

#include <cmath>
#include <unordered_set>

#include "platform/base/archive.h"
#include "profiler/engine/gamma_fit.h"

IMPLEMENT_SERIAL(CColArrEntry, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CColArr, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CColArrMonitor, CColArr, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CPrinterColArr, CColArr, VERSIONABLE_SCHEMA | 0)

namespace {

// Cubes above this many steps are no measurement the profiler makes.
constexpr DWORD kMaxSteps = 256;

[[noreturn]] void Damaged() { throw CArchiveException(CArchiveException::generic); }

}  // namespace

bool CColArrEntry::GetColor(WORD* triple) const {
    if (!IsValid()) return false;
    for (int c = 0; c < 3; ++c) triple[c] = m_value[c];
    return true;
}

void CColArrEntry::SetColor(const WORD* triple) {
    for (int c = 0; c < 3; ++c) m_value[c] = triple[c];
    m_flags |= 1;
}

void CColArrEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_value[0] << m_value[1] << m_value[2] << m_flags;
    else
        ar >> m_value[0] >> m_value[1] >> m_value[2] >> m_flags;
}

CColArr::CColArr(int n) {
    if (n <= 1 || DWORD(n) > kMaxSteps) return;
    Create(DWORD(n));
    WORD triple[3];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // With n = 3 there are 27 entries: point (2, 2, 2) goes to 27 - 3 * 8 - 2 - 1 = 0
                // and point (0, 0, 0) to 26.
                NominalColor(i, j, k, triple);
                SetColorAt(IndexOf(i, j, k), triple);
            }
    // Set last, because Allocate clears the flag.
    m_valid = 1;
}

CColArr::~CColArr() = default;

void CColArr::Allocate(DWORD n, DWORD count) {
    m_entries.clear();
    m_n = n;
    m_count = count;
    m_entries.reserve(count);
    for (DWORD i = 0; i < count; ++i) m_entries.push_back(std::make_unique<CColArrEntry>());
    m_valid = 0;
}

CColArrEntry* CColArr::GetAt(int index) const {
    if (index < 0 || size_t(index) >= m_entries.size()) return nullptr;
    return m_entries[size_t(index)].get();
}

void CColArr::SetColorAt(int index, const WORD* triple) {
    if (CColArrEntry* entry = GetAt(index)) entry->SetColor(triple);
}

bool CColArr::GetColorAt(int index, WORD* triple) const {
    const CColArrEntry* entry = GetAt(index);
    return entry && entry->GetColor(triple);
}

void CColArr::NominalColor(int i, int j, int k, WORD* triple) const {
    // The fallback to 1 avoids a division by zero. With n = 3 an axis takes the values 0, 32767
    // and 65535, since the division rounds down.
    const DWORD step = m_n > 1 ? m_n - 1 : 1;
    triple[0] = WORD(DWORD(i) * 65535 / step);
    triple[1] = WORD(DWORD(j) * 65535 / step);
    triple[2] = WORD(DWORD(k) * 65535 / step);
}

void CColArr::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_entries.size());
        for (const auto& entry : m_entries) ar.WriteObject(entry.get());
        ar << unsigned(m_n) << unsigned(m_count);
        return;
    }
    const uint64_t size = ar.ReadCount();
    // Entries read before a failed check are freed with this local, and the array keeps its old
    // contents.
    std::vector<std::unique_ptr<CColArrEntry>> entries;
    std::unordered_set<const CObject*> held;
    entries.reserve(size_t(size));
    for (uint64_t i = 0; i < size; ++i) {
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CColArrEntry));
        if (!object || !held.insert(object).second) Damaged();  // a null or a second reference to one entry
        entries.emplace_back(static_cast<CColArrEntry*>(object));
    }
    unsigned n, count;
    ar >> n >> count;
    // More than n³ entries are allowed, as a chart has other patches too; with fewer, IndexOf
    // would go negative for some points of the cube.
    if (count != size || n > kMaxSteps || uint64_t(n) * n * n > count) Damaged();
    m_entries = std::move(entries);
    m_n = n;
    m_count = count;
    m_valid = 0;
    // The flag is not stored, so it is worked out again from the entries.
    for (const auto& entry : m_entries)
        if (entry->IsValid()) {
            m_valid = 1;
            break;
        }
}

bool CColArrMonitor::FitColorSpace(LOGCOLORSPACE* colorSpace, CIEXYZ* white) const {
    if (m_n < 2) return false;
    const CColArr nominal{int(m_n)};
    const bool fitted = GammaFit(*this, nominal, colorSpace, white);
    DWORD* gammas[3] = {&colorSpace->lcsGammaRed, &colorSpace->lcsGammaGreen, &colorSpace->lcsGammaBlue};
    // Gammas are 16.16 fixed point, rounded to nearest: 0x20000 (2.0) with a factor of 1.1 becomes
    // 144179, about 2.2.
    for (int c = 0; c < 3; ++c)
        *gammas[c] = DWORD(std::floor(m_gammaFactor[c] * (*gammas[c] / 65536.0) * 65536.0 + 0.5));
    white->ciexyzX *= 2;
    white->ciexyzY *= 2;
    white->ciexyzZ *= 2;
    return fitted;
}

void CColArrMonitor::Serialize(CArchive& ar) {
    CColArr::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_gammaFactor[0] << m_gammaFactor[1] << m_gammaFactor[2];
        return;
    }
    // Read into locals so that a NaN or infinite factor never reaches the members.
    double factors[3];
    ar >> factors[0] >> factors[1] >> factors[2];
    for (double f : factors)
        if (!std::isfinite(f)) Damaged();
    for (int c = 0; c < 3; ++c) m_gammaFactor[c] = factors[c];
}
