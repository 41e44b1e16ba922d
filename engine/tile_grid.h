// The division of a poster into tiles: CTileAxis divides one direction into lines (columns or rows) of a
// nominal size that overlap or leave gaps, CTileGrid crosses a column axis with a row axis into CTiles,
// which the user may exclude and whose alternate columns print turned by 180 degrees. All values are
// output pixels of the poster image.
#pragma once

#include "platform/base/runtime_class.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTileLine : public CObject {
public:
    enum : int { ALTERNATE = 2 };

    CTileLine() = default;
    CTileLine(int32_t position, int32_t size, int32_t flags = 0) : m_position(position), m_size(size), m_flags(flags) {}
    CTileLine(const CTileLine&) = default;
    CTileLine& operator=(const CTileLine&) = default;

    void Scale(double f);

    int32_t m_position = 0;
    int32_t m_size = 0;
    int32_t m_flags = 0;
};

class CTileAxis : public CObject {
public:
    CTileAxis() = default;
    // Divides at once; an overlap the tile size cannot carry leaves one line over the whole length.
    CTileAxis(int32_t length, int32_t tileSize, int32_t overlap);
    CTileAxis(const CTileAxis& other) { CopyLines(other); }
    CTileAxis& operator=(const CTileAxis& other);

    // Takes the other axis's fields and copies of its lines.
    void CopyLines(const CTileAxis& other);

    // The number of lines Divide(t, o) makes: 1 when t <= 0, 0 when the division is refused or the axis
    // has no length.
    int CountTiles(int32_t t, int32_t o) const;
    // Lines of size t starting t - o apart, the last one clipped at the axis end; t <= 0 gives one line.
    // An overlap of t or more (t > 0) would never advance: refused with 0, the lines stay as they were.
    int Divide(int32_t t, int32_t o);
    // Drags the start of line k to x within the limits that keep every line at most tileSize long and
    // the axis covered. Returns the offset, relative to k, of the farthest line that changed.
    int MoveLine(int k, int32_t x);
    // Every second line (odd index) becomes an alternate one when flag is set.
    void SetAlternate(int flag);
    void Scale(double f);

    int GetCount() const { return int(m_lines.size()); }
    CTileLine& GetLine(int i) { return m_lines.at(size_t(i)); }
    const CTileLine& GetLine(int i) const { return m_lines.at(size_t(i)); }
    void AddLine(const CTileLine& line) { m_lines.push_back(line); }
    void RemoveAllLines() { m_lines.clear(); }

    int32_t GetLength() const { return m_length; }
    int32_t GetTileSize() const { return m_tileSize; }
    int32_t GetOverlap() const { return m_overlap; }
    int GetAlternate() const { return m_alternate; }
    // For the job file reader, which restores the fields before the lines.
    void SetFields(int32_t length, int32_t tileSize, int32_t overlap, int alternate) {
        m_length = length;
        m_tileSize = tileSize;
        m_overlap = overlap;
        m_alternate = alternate;
    }

private:
    int MoveRight(int k, int32_t x);
    int MoveLeft(int k, int32_t x);

    std::vector<CTileLine> m_lines;
    int32_t m_length = 0;
    int32_t m_tileSize = 0;
    int32_t m_overlap = 0;
    int m_alternate = 0;
};

class CTile : public CObject {
public:
    enum : int { EXCLUDED = 1, TURNED = 2 };
    enum : int { FIRST_COLUMN = 1, LAST_COLUMN = 2, FIRST_ROW = 4, LAST_ROW = 8 };

    CTile() = default;
    CTile(const CTile&) = default;
    CTile& operator=(const CTile&) = default;

    bool IsExcluded() const { return (m_flags & EXCLUDED) != 0; }
    bool IsTurned() const { return (m_flags & TURNED) != 0; }

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t m_flags = 0;
    int32_t m_edges = 0;
    int32_t m_index = 0;
};

class CTileGrid : public CObject {
public:
    CTileGrid() = default;
    // Columns of tileWidth and rows of tileHeight without overlap, then the tiles; a tile height of 0
    // gives one row.
    CTileGrid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight);
    CTileGrid(const CTileGrid& other) = default;
    CTileGrid& operator=(const CTileGrid&) = default;

    CTileAxis& Columns() { return m_columns; }
    CTileAxis& Rows() { return m_rows; }
    const CTileAxis& Columns() const { return m_columns; }
    const CTileAxis& Rows() const { return m_rows; }

    int GetAlternate() const { return m_columns.GetAlternate(); }
    void SetAlternate(int flag) { m_columns.SetAlternate(flag); }

    int GetTileCount() const { return int(m_tiles.size()); }
    // Null outside the grid.
    CTile* GetTile(int index);
    const CTile* GetTile(int index) const;
    CTile* GetTile(int column, int row);
    void AddTile(const CTile& tile) { m_tiles.push_back(tile); }
    void TruncateTiles(int count) { if (count >= 0 && size_t(count) < m_tiles.size()) m_tiles.resize(size_t(count)); }
    int CountExcluded() const;

    // New tiles from the lines: alternate columns turned, nothing excluded.
    void BuildTiles();
    // After lines were moved (their number unchanged): new rectangles and turned bits, the excluded
    // bits kept. A grid whose line count changed is rebuilt instead.
    void UpdateTiles();
    void IncludeAll();
    void ExcludeAll();
    void ToggleTile(int index);
    void Scale(double f);

private:
    CTileAxis m_columns;
    CTileAxis m_rows;
    std::vector<CTile> m_tiles;
};
