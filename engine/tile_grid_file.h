// The tile grid's chunks in a job file: the grid, its two axes with their lines, and its tiles, with the
// older forms still read. Each Load is called with its first chunk current and returns its handle, 0 on
// failure (the file's error set).
#pragma once

#include <cstdint>

class CJobTagFile;
class CTileAxis;
class CTileGrid;

constexpr uint32_t TAG_TILEGRID = 0x54541045;
constexpr uint32_t TAG_TILEGRID_OLD = 0x5454100D;
constexpr uint32_t TAG_TILEAXIS = 0x5454102E;
constexpr uint32_t TAG_TILEAXIS_OLD = 0x5454100E;
constexpr uint32_t TAG_TILELINE = 0x5454102F;
constexpr uint32_t TAG_TILELINE_OLD = 0x5454100F;
constexpr uint32_t TAG_TILE = 0x5454104B;
constexpr uint32_t TAG_TILE_OLD = 0x54541044;

int SaveTileGrid(CJobTagFile& file, const CTileGrid& grid);
// A grid whose tile count is not columns x rows, or a tile whose index lies outside the grid, fails.
int LoadTileGrid(CJobTagFile& file, CTileGrid* grid);
int SaveTileAxis(CJobTagFile& file, const CTileAxis& axis);
int LoadTileAxis(CJobTagFile& file, CTileAxis* axis);
