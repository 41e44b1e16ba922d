// COctreeMft: a 3-input, 3-output 16-bit colour table that can be read backwards. An octree over the
// grid cells (CLutOctree) holds the box of output values each node reaches; a cell whose box holds
// the target is narrowed by octant subdivision with integer corner means (CCellCorners) until the
// 16-bit input coordinate is found.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/color/mft_16.h"

class CProgress;

struct CCellCorners {
    WORD m_min[3];
    WORD m_max[3];
    WORD m_corner[8][3];  // corner c at (+(c & 1), +((c >> 1) & 1), +((c >> 2) & 1))

    void LoadCell(const CMft_16& table, int i, int j, int k);
    // The corners of one octant (bit a set: the upper half along axis a), means rounded towards it.
    CCellCorners Split(int octant) const;
    void UpdateBox();
    bool Holds(const WORD* target) const;
    // Narrows the cell (widths in 16-bit units) down to the target; on success the offsets within
    // the cell are added to coord. budget counts down the visits; at 0 the search gives up.
    bool Search(const WORD* target, const uint32_t* widths, uint32_t* coord, long& budget) const;
};

struct CLutOctree {
    WORD m_min[3] = {65535, 65535, 65535};
    WORD m_max[3] = {0, 0, 0};
    std::unique_ptr<CLutOctree> m_child[8];  // octant index: bit a set = upper half along axis a
    uint32_t m_cell[3] = {0, 0, 0};          // leaves

    bool IsLeaf() const { return !m_child[7]; }
    void Merge(const WORD* min, const WORD* max);
};

class COctreeMft : public CMft3_16 {
public:
    // Visits of the cell search per Invert before it gives up (folded tables can make it backtrack).
    static constexpr long kSearchBudget = 1L << 16;

    COctreeMft(int gridPoints, int outputs = 3);
    ~COctreeMft() override;

    // This table has the source's points + 2: each entry copies the nearest source entry, and the
    // outer planes pin output a to 0 (first plane of axis a) and 65535 (last plane).
    BOOL CopyWithBorder(const CMft_16& source);
    void BuildOctree();
    bool HasOctree() const { return m_root != nullptr; }
    // The input coordinate that gives target; false (out untouched) when none was found.
    bool Invert(const WORD* target, WORD* out) const;
    BOOL Inv(const WORD* in, WORD* out) const override { return Invert(in, out) ? TRUE : FALSE; }
    void AttachProgress(CProgress* progress);
    void SetSearchBudget(long visits) { m_budget = visits; }
    // Every entry becomes inverted⁻¹(pre(grid coordinates)); an entry that cannot be inverted keeps
    // its value. Returns the number of such misses; a progress answer of 0 stops the filling.
    long BuildInverse(const CFunc_16& inverted, const CFunc_16* pre = nullptr);

    const CLutOctree* GetRoot() const { return m_root.get(); }

private:
    void Build(CLutOctree& node, const uint32_t* lo, const uint32_t* hi) const;
    bool Search(const CLutOctree& node, const WORD* target, WORD* out, long& budget) const;

    std::unique_ptr<CLutOctree> m_root;
    CProgress* m_progress = nullptr;
    long m_budget = kSearchBudget;
};
