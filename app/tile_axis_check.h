// The checks of the tiles dialog's size and overlap input for one axis of a tile grid, and the
// division that applies it.
#pragma once

class CTileAxis;
class CTileGrid;

inline constexpr int kMaxTilesPerAxis = 50;
// A sheet of unlimited height counts as this tall, so that size + 1 still fits an int.
inline constexpr int kUnlimitedTileSize = 2147483646;

// The tile size a division of axis into tiles of size with overlap takes, or 0 when the input is
// refused: a size of 0 or less or above maxSize, an overlap of half the size or more (either sign),
// no tiles or more than 50. A size one pixel too small for the count it gives is raised by one.
int CheckTileAxis(const CTileAxis& axis, int size, int overlap, int maxSize);
// Divides the grid's column axis (or row axis) at a checked size. With as many lines as before the
// tiles keep their excluded marks; with another count they are built anew, all included.
void DivideTileAxis(CTileGrid& grid, bool rows, int size, int overlap);
