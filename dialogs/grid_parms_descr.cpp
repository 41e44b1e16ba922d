/*
 * Packs the chart's address, its size, the layout mode and the part numbers into the raw options
 * block handed to the importer.
 */
#include "dialogs/grid_parms_descr.h"

#include <cstring>

static_assert(sizeof(CgrGridParms) == 32 || sizeof(void*) != 8, "the descriptor is 32 bytes");

CGridParmsDescr::CGridParmsDescr(int layoutMode, std::shared_ptr<const std::vector<std::uint8_t>> chart, int partSize,
                                 int partIndex)
    : CBitimParmsDescr(sizeof(CgrGridParms)), m_chart(std::move(chart)) {
    CgrGridParms parms{};
    parms.size = sizeof(CgrGridParms);
    parms.layoutMode = layoutMode;
    // The address borrows from m_chart, so the vector must not be replaced afterwards; an empty
    // chart gives null.
    parms.chartData = m_chart && !m_chart->empty() ? m_chart->data() : nullptr;
    parms.chartSize = m_chart ? m_chart->size() : 0;
    parms.partSize = partSize > 0 ? std::uint32_t(partSize) : 0;
    parms.partIndex = partIndex > 0 ? std::uint32_t(partIndex) : 0;
    std::memcpy(GetData(), &parms, sizeof(parms));
}
