// CMft_16 / CMft3_16: a colour table of three inputs and 1..7 outputs of 16-bit values. The grid has
// n points per input (2..256); entries are stored with the last input running fastest and the outputs
// of one grid point together. Input coordinates are 16-bit, 0..65535 spanning the grid; Trn
// interpolates trilinearly (the model the octree search of the profiler assumes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/color/func_16.h"

class CMft_16 : public CFunc_16 {
public:
    CMft_16(int gridPoints, int outputs);

    // False (and nothing changed) unless count equals GetEntryCount().
    BOOL Define(const WORD* values, size_t count);
    // Prepares the per-axis differences that GetDelta reads; call after every change of the entries.
    void GenDelta();
    bool IsDeltaValid() const { return m_deltaValid; }

    BOOL Trn(const WORD* in, WORD* out) const override;
    // Searches the cells for an input that gives the target (three-output tables only).
    BOOL Inv(const WORD* in, WORD* out) const override;

    // Replaces each entry by function(entry); the function must map the table's outputs onto themselves.
    BOOL AppendFunc(const CFunc_16& function);
    // The rounded 16-bit input coordinates of grid point index: (c × 65535 + (n − 1) / 2) / (n − 1).
    void GenPoint(size_t index, WORD* coords) const;
    // Volume of the image of cell (i, j, k) as a fraction of the whole 16-bit output cube (three-output
    // tables only); false for a folded cell (its mapping turns over inside the cell) or a cell outside
    // the grid.
    BOOL GetVolume(int i, int j, int k, double* volume) const;
    // The whole table to the colour trace: the title, then one line per grid point.
    void Trace(const char* title) const;

    int GetGridPoints() const { return m_n; }
    size_t GetPointCount() const { return m_points; }
    size_t GetEntryCount() const { return m_points * size_t(GetOutputs()); }
    bool IsEmpty() const { return m_points == 0; }
    size_t PointIndex(int i, int j, int k) const { return (size_t(i) * m_n + size_t(j)) * m_n + size_t(k); }
    const WORD* GetEntry(int i, int j, int k) const { return m_entries.data() + PointIndex(i, j, k) * GetOutputs(); }
    WORD* GetEntry(int i, int j, int k) { return m_entries.data() + PointIndex(i, j, k) * GetOutputs(); }
    const WORD* Data() const { return m_entries.data(); }
    // Writing through Data() needs GenDelta afterwards, as every change does.
    WORD* Data() { m_deltaValid = false; return m_entries.data(); }
    // entry(next point along axis) − entry at (i, j, k), 0 on the last point of the axis; valid after GenDelta.
    int32_t GetDelta(int axis, int i, int j, int k, int output) const;

    // The rounded 16-bit coordinate of grid index c.
    WORD GridCoordinate(int c) const { return WORD((uint32_t(c) * 65535u + uint32_t(m_n - 1) / 2) / uint32_t(m_n - 1)); }

private:
    struct AxisPosition {
        int cell;
        double fraction;
    };
    AxisPosition Locate(WORD coordinate) const;
    void LoadCorners(int i, int j, int k, double corners[8][3]) const;

    int m_n;
    size_t m_points;
    std::vector<WORD> m_entries;
    std::vector<int32_t> m_delta[3];
    bool m_deltaValid = false;
};

class CMft3_16 : public CMft_16 {
public:
    CMft3_16(int gridPoints, int outputs) : CMft_16(gridPoints, outputs) {}
};
