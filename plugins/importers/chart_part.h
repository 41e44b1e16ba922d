// One part of a chart description (docs/formats/chart.md) laid out for printing: the patches' device
// values, and where each printed row of the part takes its patches from. RdCgr draws it.
#pragma once

#include "plugins/sdk/grid_parms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imp {

class ChartPart {
public:
    // Reads the chart text and picks the part; throws ImportError (IMP_ERR_READ for a damaged text,
    // IMP_ERR_PARMS for a mode or part the chart does not have).
    ChartPart(const uint8_t* text, uint64_t size, const CgrGridParms& parms);

    uint32_t Channels() const { return m_channels; }       // channels of the drawn image (4 at least)
    uint32_t PrintedRows() const { return m_lastRow - m_firstRow; }
    uint32_t PrintedColumns() const { return m_printedColumns; }
    uint32_t PatchWidth() const { return m_patchWidth; }
    uint32_t PatchHeight() const { return m_patchHeight; }
    const std::string& Name() const { return m_name; }
    // The device values of the patch in a printed row and column of the part; null for an empty place
    // (the missing right half of an odd last pair).
    const uint8_t* Patch(uint32_t row, uint32_t column) const;

private:
    void Parse(const std::string& text);

    uint32_t m_rows = 0, m_columns = 0, m_chartChannels = 0, m_channels = 0;
    std::string m_name;
    std::vector<uint8_t> m_values;  // chart order, m_channels per patch
    int m_mode = 0;
    uint32_t m_firstRow = 0, m_lastRow = 0, m_printedColumns = 0;
    uint32_t m_patchWidth = 0, m_patchHeight = 0;
};

}  // namespace imp
