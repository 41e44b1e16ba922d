/*
 * Ties a colour array to a chart description, which decides how many entries there are and where
 * the fine grid lies. The description has to come first, from text, from another grid or from an
 * archive, because the scan loaders and the fine lookup fail without it. The DIB and TIFF loaders
 * differ only in the importer they open; both pass their bitmap to LoadFromBitim, which stores one
 * colour per patch and marks the grid valid.
 */
#include "profiler/engine/col_arr_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/archive.h"
#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"
#include "platform/measure/rgb_from_bitim.h"

IMPLEMENT_SERIAL(CColArrGrid, CColArr, VERSIONABLE_SCHEMA | 0)

CColArrGrid::CColArrGrid() = default;

CColArrGrid::~CColArrGrid() = default;

bool CColArrGrid::CreateFromDesc(const char* text) {
    // Parsed into a local first, so that bad text leaves the present description and colours
    // alone.
    auto desc = std::make_unique<CGridDesc1>(text);
    if (!desc->IsValid()) return false;
    m_desc = std::move(desc);
    // The count may exceed n³. With 1000 patches and 9 fine steps, the 729 fine points take
    // entries 271 to 999.
    Allocate(DWORD(m_desc->GetSteps(1)), DWORD(m_desc->GetPatchCount()));
    return true;
}

bool CColArrGrid::SetNominal(const CColArrGrid& other) {
    if (!other.m_desc) return false;
    m_desc = std::make_unique<CGridDesc1>(*other.m_desc);
    // This clears the valid flag and nothing below sets it, so the grid has colours while IsValid
    // still returns false.
    Allocate(DWORD(m_desc->GetSteps(1)), DWORD(m_desc->GetPatchCount()));
    // At least 2 steps are assumed, so the divisors below are never zero. With 5 steps the divisor
    // is 4 and coordinate 1 becomes 16383.
    const DWORD steps0 = DWORD(std::max(m_desc->GetSteps(0), 2)) - 1;
    const DWORD steps1 = DWORD(std::max(m_desc->GetSteps(1), 2)) - 1;
    // Declared outside the loop because the default case reuses the last colour, which is black
    // for the first patch.
    WORD color[3] = {0, 0, 0}, coords[3];
    for (int p = 0; p < m_desc->GetPatchCount(); ++p) {
        m_desc->GetPatchCoords(p, coords);
        switch (m_desc->GetPatchKind(p)) {
        case 0:
            for (int c = 0; c < 3; ++c) color[c] = WORD(DWORD(coords[c]) * 65535 / steps0);
            break;
        case 1:
            for (int c = 0; c < 3; ++c) color[c] = WORD(DWORD(coords[c]) * 65535 / steps1);
            break;
        case 2:
            // Multiplying by 257 spreads 8 bits over the 16-bit range: 128 becomes 32896 and 255
            // becomes 65535.
            for (int c = 0; c < 3; ++c) color[c] = WORD((coords[c] & 0xFF) * 257);
            break;
        default:
            break;  // the colour of the patch before
        }
        SetColorAt(p, color);
    }
    return true;
}

DWORD CColArrGrid::MeanDeviation(const CColArrGrid& other) const {
    if (m_count == 0) return 0;
    // An entry without a colour leaves its triple untouched, so the values of the entry before it
    // are compared again.
    WORD mine[3] = {0, 0, 0}, theirs[3] = {0, 0, 0};
    DWORD sum = 0;
    for (DWORD index = 0; index < m_count; ++index) {
        GetColorAt(int(index), mine);
        other.GetColorAt(int(index), theirs);
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(mine[c]) - int(theirs[c])));
        sum += DWORD(largest);
    }
    return sum / m_count;
}

bool CColArrGrid::GetColorFine(int i, int j, int k, WORD* triple) const {
    if (!m_desc) return false;
    return GetColorAt(m_desc->FineIndex(i, j, k), triple);
}

int CColArrGrid::LoadFromBitim(CImpLibBitim& image) {
    if (!m_desc) return RGBBITIM_BAD_GRID;
    const int rows = m_desc->GetRows(), columns = m_desc->GetColumns();
    if (size_t(rows) * size_t(columns) != m_entries.size()) return RGBBITIM_BAD_GRID;
    // The whole scan is read into a buffer first; on an error neither the entries nor the valid
    // flag change.
    std::vector<WORD> values(size_t(rows) * size_t(columns) * 3);
    const int result = RgbFromBitim(image, rows, columns, values.data());
    if (result != 0) return result;
    for (size_t p = 0; p < size_t(rows) * size_t(columns); ++p) SetColorAt(int(p), &values[p * 3]);
    m_valid = 1;
    return 0;
}

int CColArrGrid::LoadFromDib(const void* packedDib, size_t size) {
    std::uint16_t status = 260;
    auto importer = std::make_unique<CImpLib>(nullptr, &status, "RDBMP.DLL");
    auto bitmap = std::make_unique<CBitimBase>(importer.get(), packedDib, size);
    // The bitmap was built on the importer, so it is released before the importer goes.
    const int result = LoadFromBitim(*bitmap);
    bitmap.reset();
    return result;
}

int CColArrGrid::LoadFromTiff(const char* path) {
    std::uint16_t status = 260;
    auto importer = std::make_unique<CImpLib>(nullptr, &status, "RDTIFF.DLL");
    auto bitmap = std::make_unique<CBitimBase>(importer.get(), path, nullptr);
    const int result = LoadFromBitim(*bitmap);
    bitmap.reset();
    return result;
}

void CColArrGrid::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CColArr::Serialize(ar);
        // A grid without a description stores an empty one, so the archive layout stays the same.
        CGridDesc1 empty;
        (m_desc ? *m_desc : empty).Serialize(ar);
        return;
    }
    m_desc = std::make_unique<CGridDesc1>();
    CColArr::Serialize(ar);
    m_desc->Serialize(ar);
    // An empty description has nothing to match against the array, so it is accepted.
    const bool described = m_desc->GetPatchCount() > 0;
    if (described && (DWORD(m_desc->GetPatchCount()) != m_count || DWORD(m_desc->GetSteps(1)) != m_n))
        throw CArchiveException(CArchiveException::generic);
}
