// CFunc_8Tab3Mft: the function of an ICC lut8 table of three inputs: input tables, a 3-input grid,
// output tables (bytes throughout). CFunc_16Tab3Mft: the grid of such a function widened to a 16-bit
// table (output tables applied, bytes × 257); its Trn takes coordinates after the input tables.
// CreateMft8Func makes the function of a lut8 tag.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/color/func_8_tab.h"
#include "platform/color/mft_16.h"
#include "platform/color/mft_8.h"

class CFunc_8Tab3Mft : public CFunc_8 {
public:
    CFunc_8Tab3Mft();
    // inputTables 3 × 256 bytes; grid gridPoints^3 × outputs bytes; outputTables outputs × 256 bytes.
    CFunc_8Tab3Mft(const BYTE* inputTables, int gridPoints, int outputs, const BYTE* grid, const BYTE* outputTables);

    // False (and the function emptied) for sizes a lut8 table cannot have.
    bool Define(const BYTE* inputTables, int gridPoints, int outputs, const BYTE* grid, const BYTE* outputTables);
    // Prepares the grid for evaluation.
    void Prepare() { m_table.Prepare(); }

    BOOL Trn(const BYTE* in, BYTE* out) const override;
    void TrnRow(const BYTE* in, BYTE* out, size_t count) const override;

    const CFunc_8Tab& GetInputTables() const { return m_inputTables; }
    const CMft3_8& GetTable() const { return m_table; }
    const CFunc_8Tab& GetOutputTables() const { return m_outputTables; }
    bool IsEmpty() const { return m_table.IsEmpty(); }

private:
    CFunc_8Tab m_inputTables;
    CMft3_8 m_table;
    CFunc_8Tab m_outputTables;
};

class CFunc_16Tab3Mft : public CMft3_16 {
public:
    explicit CFunc_16Tab3Mft(const CFunc_8Tab3Mft& function);

    // The 3 × 256 bytes of the function's input tables, which Trn does not apply.
    const BYTE* GetInputTables() const { return m_inputTables; }

private:
    BYTE m_inputTables[3 * 256];
};

// The function of a lut8 ("mft1") tag element in host order (as SwapTagData leaves it), size bytes.
// A tag of three inputs gives a CFunc_8Tab3Mft; a tag of another input count, a tag shorter than its
// tables, or another type gives null. The tag's matrix is not applied (ICC uses it for XYZ input only).
std::unique_ptr<CFunc_8> CreateMft8Func(const void* lut8, size_t size);
