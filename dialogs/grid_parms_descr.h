// CGridParmsDescr: the import options that make the colour-grid importer draw one part of a built-in
// chart (plugins/sdk/grid_parms.h). The block points at the chart text; every copy of the options
// shares that text, so it lives as long as any bitmap that may open the chart again.
#pragma once

#include "platform/image/bitim_parms_descr.h"
#include "plugins/sdk/grid_parms.h"

#include <cstddef>
#include <memory>
#include <vector>

class CGridParmsDescr : public CBitimParmsDescr {
public:
    CGridParmsDescr(int layoutMode, std::shared_ptr<const std::vector<std::uint8_t>> chart, int partSize, int partIndex);

    CBitimParmsDescr* CreateCopy() const override { return new CGridParmsDescr(*this); }
    const CgrGridParms& Parms() const { return *reinterpret_cast<const CgrGridParms*>(GetData()); }

protected:
    CGridParmsDescr(const CGridParmsDescr&) = default;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_chart;
};
