/*
 * Inverts a 16-bit colour table by searching for the input that yields a given output. The octree
 * discards whole groups of grid cells whose output boxes miss the target; a remaining cell is
 * halved along all axes until its widths are at most one unit. A box is a necessary test, not a
 * sufficient one, so both searches backtrack, limited by one budget per Invert call. The tree
 * mirrors the entries, so functions here that rewrite the table drop it, and BuildOctree has to
 * run again before the next inversion.
 */
#include "profiler/engine/octree_mft.h"

#include <algorithm>

#include "platform/base/log_trace.h"
#include "platform/base/progress.h"

namespace {

// Children and octants are tried in this order: upper halves first.
constexpr int kSearchOrder[8] = {7, 6, 5, 3, 4, 2, 1, 0};

// Mean of two values rounded towards the octant: up ((x + y − 1) / 2 + 1, signed, so two zeros give
// 1) on the upper half, down on the lower.
WORD Mean(int x, int y, bool up) {
    // For 3 and 4 this gives 4 upwards and 3 downwards, so the two halves meet without leaving out
    // an integer between them. Equal non-zero values stay as they are in both directions.
    const int mean = up ? (x + y - 1) / 2 + 1 : (x + y) / 2;
    return WORD(std::min(mean, 65535));
}

}  // namespace

// (i, j, k) is the lower corner of the cell, so each index must be at most the grid points minus
// 2.
void CCellCorners::LoadCell(const CMft_16& table, int i, int j, int k) {
    for (int c = 0; c < 8; ++c) {
        const WORD* e = table.GetEntry(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
        for (int o = 0; o < 3; ++o) m_corner[c][o] = e[o];
    }
    UpdateBox();
}

void CCellCorners::UpdateBox() {
    for (int o = 0; o < 3; ++o) {
        // The box starts inverted, so the first corner sets both ends.
        m_min[o] = 65535;
        m_max[o] = 0;
        for (int c = 0; c < 8; ++c) {
            m_min[o] = std::min(m_min[o], m_corner[c][o]);
            m_max[o] = std::max(m_max[o], m_corner[c][o]);
        }
    }
}

bool CCellCorners::Holds(const WORD* target) const {
    for (int o = 0; o < 3; ++o)
        if (target[o] < m_min[o] || target[o] > m_max[o]) return false;
    return true;
}

CCellCorners CCellCorners::Split(int octant) const {
    // Positions in half-cell units (0, 1, 2 per axis); a 1 is a midpoint, resolved along the first
    // such axis: edge midpoints from two corners, face centres from two edges, the centre from two faces.
    struct Resolver {
        const CCellCorners& parent;
        int octant;
        void Value(const int* pos, WORD* out) const {
            for (int a = 0; a < 3; ++a) {
                if (pos[a] != 1) continue;
                int low[3] = {pos[0], pos[1], pos[2]}, high[3] = {pos[0], pos[1], pos[2]};
                low[a] = 0;
                high[a] = 2;
                WORD x[3], y[3];
                Value(low, x);
                Value(high, y);
                // Output o is rounded by bit o of the octant, which pairs each output with the
                // input axis of the same number.
                for (int o = 0; o < 3; ++o) out[o] = Mean(x[o], y[o], (octant >> o) & 1);
                return;
            }
            // No coordinate is 1 here, so halving 0 or 2 gives the corner bit of that axis.
            const int corner = pos[0] / 2 | (pos[1] / 2) << 1 | (pos[2] / 2) << 2;
            for (int o = 0; o < 3; ++o) out[o] = parent.m_corner[corner][o];
        }
    };
    const Resolver resolver{*this, octant};
    CCellCorners child;
    for (int c = 0; c < 8; ++c) {
        // Octant bit plus corner bit gives the half-cell position: octant 7 runs from the centre
        // (1, 1, 1) to corner (2, 2, 2), while octant 1 starts at (1, 0, 0), the midpoint of
        // corners 0 and 1.
        const int pos[3] = {((octant >> 0) & 1) + ((c >> 0) & 1), ((octant >> 1) & 1) + ((c >> 1) & 1),
                            ((octant >> 2) & 1) + ((c >> 2) & 1)};
        resolver.Value(pos, child.m_corner[c]);
    }
    child.UpdateBox();
    return child;
}

bool CCellCorners::Search(const WORD* target, const uint32_t* widths, uint32_t* coord, long& budget) const {
    if (--budget < 0 || !Holds(target)) return false;
    if (widths[0] <= 1 && widths[1] <= 1 && widths[2] <= 1) {
        // At unit size each axis takes the end whose output is nearer, comparing output a with
        // axis a; a tie keeps the lower end.
        for (int a = 0; a < 3; ++a)
            if (m_max[a] - target[a] < target[a] - m_min[a]) coord[a] += 1;
        return true;
    }
    for (int octant : kSearchOrder) {
        uint32_t childWidths[3];
        for (int a = 0; a < 3; ++a)
            childWidths[a] = (octant >> a) & 1 ? widths[a] - widths[a] / 2 : widths[a] / 2;
        // An odd width gives its extra unit to the upper half: 5 splits into 2 and 3, and the
        // upper half starts at offset 2.
        const CCellCorners child = Split(octant);
        if (child.Search(target, childWidths, coord, budget)) {
            // Offsets are added only while returning from a success, so a failed branch leaves
            // coord unchanged and needs no undoing.
            for (int a = 0; a < 3; ++a)
                if ((octant >> a) & 1) coord[a] += widths[a] / 2;
            return true;
        }
        // A spent budget ends the whole search; without this test the remaining octants would
        // still be split for nothing.
        if (budget < 0) return false;
    }
    return false;
}

void CLutOctree::Merge(const WORD* min, const WORD* max) {
    for (int o = 0; o < 3; ++o) {
        m_min[o] = std::min(m_min[o], min[o]);
        m_max[o] = std::max(m_max[o], max[o]);
    }
}

COctreeMft::COctreeMft(int gridPoints, int outputs) : CMft3_16(gridPoints, outputs) {}

COctreeMft::~COctreeMft() = default;

BOOL COctreeMft::CopyWithBorder(const CMft_16& source) {
    const int n = source.GetGridPoints();
    if (IsEmpty() || source.IsEmpty() || GetGridPoints() != n + 2 || GetOutputs() != 3 || source.GetOutputs() != 3)
        return FALSE;
    // With n = 9, indices 0 and 1 read source point 0, and 9 and 10 read point 8.
    auto clampIndex = [n](int v) { return std::clamp(v - 1, 0, n - 1); };
    WORD* data = Data();
    const int m = n + 2;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) {
                const WORD* from = source.GetEntry(clampIndex(i), clampIndex(j), clampIndex(k));
                WORD* to = data + PointIndex(i, j, k) * 3;
                for (int o = 0; o < 3; ++o) to[o] = from[o];
                const int at[3] = {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    // Pinning comes after the copy and touches only the output paired with the
                    // axis. The border cells thus stretch from the source's outer colours to the
                    // limits of the range, giving targets beyond those colours a place to be
                    // found.
                    if (at[a] == 0) to[a] = 0;
                    if (at[a] == m - 1) to[a] = 65535;
                }
            }
    GenDelta();
    m_root.reset();
    return TRUE;
}

void COctreeMft::BuildOctree() {
    m_root.reset();
    if (IsEmpty() || GetOutputs() != 3) return;
    auto root = std::make_unique<CLutOctree>();
    const uint32_t last = uint32_t(GetGridPoints() - 1);
    const uint32_t lo[3] = {0, 0, 0}, hi[3] = {last, last, last};
    Build(*root, lo, hi);
    m_root = std::move(root);
}

// Splits a range of cells at the middle grid point, which both halves share, and gives each node
// the union of its children's boxes. Along each axis hi must be greater than lo.
void COctreeMft::Build(CLutOctree& node, const uint32_t* lo, const uint32_t* hi) const {
    uint32_t mid[3];
    bool splittable[3];
    for (int a = 0; a < 3; ++a) {
        mid[a] = (lo[a] + hi[a]) / 2;
        splittable[a] = lo[a] < mid[a];
    }
    if (!splittable[0] && !splittable[1] && !splittable[2]) {
        CCellCorners cell;
        cell.LoadCell(*this, int(lo[0]), int(lo[1]), int(lo[2]));
        for (int a = 0; a < 3; ++a) node.m_cell[a] = lo[a];
        node.Merge(cell.m_min, cell.m_max);
        return;
    }
    for (int octant = 0; octant < 8; ++octant) {
        bool exists = true;
        uint32_t childLo[3], childHi[3];
        for (int a = 0; a < 3; ++a) {
            const bool upper = (octant >> a) & 1;
            // An axis one cell wide has mid equal to lo, so its lower half would be empty and the
            // upper half covers the whole cell. Octant 7 therefore exists in every split node,
            // which is what IsLeaf relies on.
            if (!upper && !splittable[a]) exists = false;
            childLo[a] = upper ? mid[a] : lo[a];
            childHi[a] = upper ? hi[a] : mid[a];
        }
        if (!exists) continue;
        node.m_child[octant] = std::make_unique<CLutOctree>();
        Build(*node.m_child[octant], childLo, childHi);
        node.Merge(node.m_child[octant]->m_min, node.m_child[octant]->m_max);
    }
}

bool COctreeMft::Invert(const WORD* target, WORD* out) const {
    if (!m_root) return false;
    // Each call starts with the full budget, shared by all cells it tries; visits to octree nodes
    // are not charged.
    long budget = m_budget;
    WORD found[3];
    if (!Search(*m_root, target, found, budget)) return false;
    for (int a = 0; a < 3; ++a) out[a] = found[a];
    return true;
}

bool COctreeMft::Search(const CLutOctree& node, const WORD* target, WORD* out, long& budget) const {
    for (int o = 0; o < 3; ++o)
        if (target[o] < node.m_min[o] || target[o] > node.m_max[o]) return false;
    if (node.IsLeaf()) {
        CCellCorners cell;
        cell.LoadCell(*this, int(node.m_cell[0]), int(node.m_cell[1]), int(node.m_cell[2]));
        uint32_t coord[3], widths[3];
        for (int a = 0; a < 3; ++a) {
            // The search inside the cell counts in 16-bit input units, so the cell's start and
            // widths come from the grid coordinates of its two ends.
            coord[a] = GridCoordinate(int(node.m_cell[a]));
            widths[a] = GridCoordinate(int(node.m_cell[a]) + 1) - coord[a];
        }
        if (!cell.Search(target, widths, coord, budget)) return false;
        for (int a = 0; a < 3; ++a) out[a] = WORD(std::min<uint32_t>(coord[a], 65535));
        return true;
    }
    // The first hit wins: when a folded table gives the target in several places, upper halves are
    // preferred.
    for (int octant : kSearchOrder) {
        if (budget < 0) return false;
        if (node.m_child[octant] && Search(*node.m_child[octant], target, out, budget)) return true;
    }
    return false;
}

void COctreeMft::AttachProgress(CProgress* progress) {
    m_progress = progress;
    if (m_progress) m_progress->MemberNotify(this, CProgress::idTotal, PRGAMOUNT{int64_t(GetPointCount()), 0});
}

// A COctreeMft passed as inverted needs its octree built beforehand, otherwise every entry is a
// miss.
long COctreeMft::BuildInverse(const CFunc_16& inverted, const CFunc_16* pre) {
    if (IsEmpty() || GetOutputs() != 3 || inverted.GetInputs() != 3) return 0;
    long misses = 0;
    const size_t points = GetPointCount();
    WORD* data = Data();
    for (size_t index = 0; index < points; ++index) {
        // On a stop the remaining entries keep their values and are not counted as misses; the
        // deltas are still rebuilt for the part already filled.
        if (m_progress && !m_progress->MemberNotify(this, CProgress::idDone, PRGAMOUNT{int64_t(index + 1), 0})) break;
        WORD coords[3], target[3], result[3];
        GenPoint(index, coords);
        const WORD* in = coords;
        if (pre) {
            pre->Trn(coords, target);
            in = target;
        }
        if (inverted.Inv(in, result)) {
            for (int o = 0; o < 3; ++o) data[index * 3 + o] = result[o];
        } else {
            ++misses;
        }
    }
    GenDelta();
    m_root.reset();
    if (misses) MfxLogTrace("BuildInverse: %ld of %zu entries not found\n", misses, points);
    return misses;
}
