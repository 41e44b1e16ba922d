// CColArrGrid: the colours of a test chart laid out by its description (CGridDesc1): one entry per
// patch, the fine grid as the last n³ entries, so that FineIndex and IndexOf agree.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/measure/grid_desc.h"
#include "profiler/engine/col_arr.h"

class CImpLibBitim;

class CColArrGrid : public CColArr {
    DECLARE_SERIAL(CColArrGrid)

public:
    CColArrGrid();
    ~CColArrGrid() override;

    // False, and the grid unchanged, for a text that is no chart description.
    bool CreateFromDesc(const char* text);
    // The other grid's description, every patch at its nominal colour. False when it has none.
    bool SetNominal(const CColArrGrid& other);
    // Mean over the entries of the largest component difference to other; 0 for an empty grid.
    DWORD MeanDeviation(const CColArrGrid& other) const;
    bool GetColorFine(int i, int j, int k, WORD* triple) const;

    // One RGB triple per patch from a scanned chart; the grid is valid only when that succeeded.
    // 0 on success, else the error of RgbFromBitim (or RGBBITIM_BAD_GRID without a description).
    int LoadFromBitim(CImpLibBitim& image);
    // A packed DIB through the BMP importer, a file through the TIFF importer.
    int LoadFromDib(const void* packedDib, size_t size);
    int LoadFromTiff(const char* path);

    const CGridDesc1* GetDesc() const { return m_desc.get(); }
    // The colour array, then the description; loading refuses a description whose patches or fine
    // grid do not match the array.
    void Serialize(CArchive& ar) override;

private:
    std::unique_ptr<CGridDesc1> m_desc;
};
