// CLabInputFunc: the Lab input tables of a printer profile's colour-to-device tags as a 16-bit
// function, interpolated between the table bytes: Trn takes Lab16 to the tables' 16-bit grid
// coordinates, Inv takes grid coordinates back to Lab16 (L × 257, a and b × 256 per byte).
#pragma once

#include "platform/color/func_16.h"
#include "platform/color/func_8_tab.h"

class CLabInputFunc : public CFunc_16 {
public:
    // tables: 3 × 256 bytes (L, a, b), copied.
    explicit CLabInputFunc(const BYTE* tables);

    BOOL Trn(const WORD* lab, WORD* grid) const override;
    BOOL Inv(const WORD* grid, WORD* lab) const override;

    const CFunc_8Tab& GetTables() const { return m_tables; }

private:
    CFunc_8Tab m_tables;
};
