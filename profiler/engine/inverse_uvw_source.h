// CInverseUvwSource: the colour-to-device direction of a printer profile: a table over the grid of the
// Lab input tables whose entries are the extended device coordinates (CUvwModel) that print each
// colour, found by searching the extended model. CGamutTagSource: how far each colour of such a grid
// lies outside the printable gamut (the gamt tag).
#pragma once

#include <memory>

#include "profiler/engine/lab_input_func.h"
#include "profiler/engine/uvw_model.h"

class CByteTabs;
class CGamutClipper;
class CProgress;

class CInverseUvwSource : public CUvwModel {
public:
    // tables: the Lab input tables (3 channels), copied; progress may be null.
    CInverseUvwSource(int gridPoints, CDeviceLabSource& device, const CByteTabs& tables, CProgress* progress);
    ~CInverseUvwSource() override;

    unsigned InputValue(int index, int channel) const override;
    // The stored extended coordinates.
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;
    // Bytes of the measured cube (CUvwModel::ToIndex8).
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;

    // Moves every out-of-gamut entry onto the gamut and inverts it again; an entry whose clipped colour
    // is not found keeps its first inversion. A progress answer of 0 stops the pass.
    void ClipToGamut(CGamutClipper& clipper);

    // Grid coordinates of the input tables to Lab16 and back.
    void GridToLab(const WORD* grid, WORD* lab) const { m_input.Inv(grid, lab); }
    void LabToGrid(const WORD* lab, WORD* grid) const { m_input.Trn(lab, grid); }
    const CLabInputFunc& GetInputFunc() const { return m_input; }
    const COctreeMft& GetInverse() const { return *m_inverse; }
    long GetMisses() const { return m_misses; }

private:
    CLabInputFunc m_input;
    std::unique_ptr<COctreeMft> m_inverse;
    CProgress* m_progress;
    long m_misses = 0;
};

class CGamutTagSource : public CGridLutSource {
public:
    CGamutTagSource(int gridPoints, CInverseUvwSource& inverse);

    unsigned InputValue(int index, int channel) const override { return m_inverseSource.InputValue(index, channel); }
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;

    // Grid coordinates of the input tables to the out-of-gamut amount (0 inside).
    const CMft3_16& GetTable() const { return m_table; }

private:
    CInverseUvwSource& m_inverseSource;
    CMft3_16 m_table;
};
