/*
 * Checks typed tile sizes against an axis without changing it, and applies checked ones to the
 * grid. CheckTileAxis comes first, since DivideTileAxis tests nothing itself.
 */
#include "app/tile_axis_check.h"

#include "engine/tile_grid.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool CountAccepted(int count) { return count >= 1 && count <= kMaxTilesPerAxis; }

}  // namespace

int CheckTileAxis(const CTileAxis& axis, int size, int overlap, int maxSize) {
    // Widened before abs because the most negative int has no positive counterpart. The half is
    // rounded down: size 101 allows overlaps up to 49 either way.
    if (size <= 0 || size > maxSize || std::abs(int64_t(overlap)) >= size / 2) return 0;
    const int count = axis.CountTiles(size, overlap);
    if (!CountAccepted(count)) return 0;
    // If 333 gives 4 tiles but 334 gives 3, then 334 is returned. The sum is made in 64 bits so
    // that it cannot overflow, and the raised size never exceeds maxSize.
    if (int64_t(maxSize) >= int64_t(size) + 1) {
        const int wider = axis.CountTiles(size + 1, overlap);
        if (CountAccepted(wider) && wider < count) return size + 1;
    }
    return size;
}

void DivideTileAxis(CTileGrid& grid, bool rows, int size, int overlap) {
    CTileAxis& axis = rows ? grid.Rows() : grid.Columns();
    // Read before Divide, which may change the count that is compared below.
    const int lines = axis.GetCount();
    axis.Divide(size, overlap);
    if (axis.GetCount() == lines) grid.UpdateTiles();
    else grid.BuildTiles();
}
