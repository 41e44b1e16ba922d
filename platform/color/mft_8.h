// CMft_8: a colour table of 3 or 4 inputs and 1..15 outputs of bytes, the grid with n points per input
// (2..255), the last input running fastest and the outputs of one grid point together. Trn
// interpolates linearly along every input (trilinear, quadrilinear) with per-byte lookup steps that
// Prepare builds. CMft3_8 and CMft4_8 are the 3- and 4-input tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/color/func_8.h"

class CMft_8 : public CFunc_8 {
public:
    // False (and nothing changed) unless count equals GetEntryCount().
    BOOL Define(const BYTE* values, size_t count);
    // The input bytes of grid point index: per input the grid coordinate c as (c × 255 + (n − 1) / 2) / (n − 1).
    void GenGridPoint(size_t index, BYTE* inputs) const;
    // Builds the lookup steps for evaluation. The table is prepared whenever its size is set, so calling
    // this again is harmless.
    void Prepare();

    BOOL Trn(const BYTE* in, BYTE* out) const override;
    void TrnRow(const BYTE* in, BYTE* out, size_t count) const override;
    // Trn without the virtual call, for the row loops of the table functions.
    void Interpolate(const BYTE* in, BYTE* out) const;

    int GetGridPoints() const { return m_n; }
    size_t GetPointCount() const { return m_points; }
    size_t GetEntryCount() const { return m_points * size_t(GetOutputs()); }
    bool IsEmpty() const { return m_points == 0; }
    const BYTE* Data() const { return m_entries.data(); }
    BYTE* Data() { return m_entries.data(); }

    // Bytes of the grid of a table of that size, or 0 for a size the class does not take.
    static uint64_t GridBytes(int inputs, int gridPoints, int outputs);

protected:
    CMft_8(int inputs, int gridPoints, int outputs);
    // Resizes to a table of zeros; false (and the table emptied) for a size the class does not take.
    bool Resize(int inputs, int gridPoints, int outputs);

private:
    struct Step {
        uint32_t offset;  // byte offset of the step's cell along the axis
        int32_t weight;   // weight of the upper grid point, 0..65536
    };

    int m_n = 0;
    size_t m_points = 0;
    std::vector<BYTE> m_entries;
    uint32_t m_stride[4] = {};
    Step m_steps[4][256] = {};
};

class CMft3_8 : public CMft_8 {
public:
    CMft3_8() : CMft_8(3, 0, 0) {}
    CMft3_8(int gridPoints, int outputs) : CMft_8(3, gridPoints, outputs) {}
    bool SetSize(int gridPoints, int outputs) { return Resize(3, gridPoints, outputs); }
};

class CMft4_8 : public CMft_8 {
public:
    CMft4_8() : CMft_8(4, 0, 0) {}
    CMft4_8(int gridPoints, int outputs) : CMft_8(4, gridPoints, outputs) {}
    bool SetSize(int gridPoints, int outputs) { return Resize(4, gridPoints, outputs); }
};
