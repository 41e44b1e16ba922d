// CLutSource: what an 8-bit table tag (lut8) is pulled from: input table bytes, grid points and output
// table bytes. The grid index runs with the last input fastest. CGridLutSource adds the 3-input
// coordinate helpers; CDefaultPrinterSource is the 2-point identity cube.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

class CLutSource {
public:
    // The entry count is points^inputs. A source with fewer than 2 or more than 255 points, no inputs
    // or outputs, or more than 4 inputs or 7 outputs is not valid and is refused by the table writers.
    CLutSource(int inputs, int outputs, int gridPoints);
    virtual ~CLutSource() = default;

    // Wider than a byte: a source may answer 16 bits that a wrapper cuts to its high byte.
    virtual unsigned InputValue(int index, int channel) const;
    // Default: GridPoint8 widened (b × 257).
    virtual bool GridPoint16(uint32_t gridIndex, WORD* out);
    // Default: GridPoint16 cut to the high bytes. False means stop (the user aborted).
    virtual bool GridPoint8(uint32_t gridIndex, BYTE* out);
    virtual unsigned OutputValue(int index, int channel) const;

    int GetInputs() const { return m_inputs; }
    int GetOutputs() const { return m_outputs; }
    int GetGridPoints() const { return m_gridPoints; }
    uint32_t GetEntryCount() const { return m_entryCount; }
    bool IsValid() const { return m_valid; }

    // Per-input coordinates of a grid index, last input fastest.
    void IndexToCoords(uint32_t gridIndex, uint32_t* coords) const;
    // coordinate × 255 / (n − 1) and × 65535 / (n − 1), truncated.
    void GridCoords8(uint32_t gridIndex, BYTE* out) const;
    void GridCoords16(uint32_t gridIndex, WORD* out) const;

protected:
    // For a model that cannot be evaluated (a singular matrix, a white that cannot be reached).
    void Invalidate() { m_valid = false; }

private:
    int m_inputs;
    int m_outputs;
    int m_gridPoints;
    uint32_t m_entryCount = 0;
    bool m_valid;
    int m_defaultDepth = 0;  // catches a source that overrides neither grid operation
};

class CGridLutSource : public CLutSource {
public:
    CGridLutSource(int outputs, int gridPoints);

    void IndexToIjk(uint32_t gridIndex, uint32_t* i, uint32_t* j, uint32_t* k) const;
    // (c × 65535 + (n − 1) / 2) / (n − 1): rounded to the nearest value.
    void GridCoords16(uint32_t gridIndex, WORD* out) const;
    bool GridPointAt(uint32_t i, uint32_t j, uint32_t k, WORD* out) { return GridPoint16(i * m_n2 + j * m_n + k, out); }

protected:
    uint32_t m_n;
    uint32_t m_n2;
    uint32_t m_nMinus1;
    uint32_t m_halfStep;
};

class CDefaultPrinterSource : public CLutSource {
public:
    CDefaultPrinterSource() : CLutSource(3, 3, 2) {}
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;
};
