/*
 * Divides the width and height of an area into lines and crosses them into rectangular tiles. Each
 * axis holds its lines with start and size, and dragging a line passes the change on to its
 * neighbours. The grid stores the tiles row by row with copies of the line values, so after a
 * change to an axis UpdateTiles has to carry it over. Exclusion marks exist only in the tiles and
 * are lost when these are built anew.
 */
#include "engine/tile_grid.h"

#include "engine/scale_length.h"

#include <algorithm>

namespace {

// Rounds up, for positive b: 10 / 4 gives 3.
int64_t CeilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

void CTileLine::Scale(double f) {
    m_position = ScaleTrunc(m_position, f);
    m_size = ScaleTrunc(m_size, f);
}

CTileAxis::CTileAxis(int32_t length, int32_t tileSize, int32_t overlap) : m_length(length) {
    // An overlap not below the tile size is refused; the axis then becomes one undivided line.
    if (!Divide(tileSize, overlap))
        Divide(0, 0);
}

CTileAxis& CTileAxis::operator=(const CTileAxis& other) {
    if (this != &other) {
        // CopyLines appends, so the old lines have to go first.
        m_lines.clear();
        CopyLines(other);
    }
    return *this;
}

void CTileAxis::CopyLines(const CTileAxis& other) {
    m_length = other.m_length;
    m_tileSize = other.m_tileSize;
    m_overlap = other.m_overlap;
    m_alternate = other.m_alternate;
    m_lines.insert(m_lines.end(), other.m_lines.begin(), other.m_lines.end());
}

int CTileAxis::CountTiles(int32_t t, int32_t o) const {
    if (t <= 0)
        return 1;
    if (o >= t || m_length <= 0)
        return 0;
    // Lines start k * step apart; the division ends after the first line that reaches the axis end, or
    // when a start falls beyond it (a gap can jump past the end).
    const int64_t step = int64_t(t) - o;
    const int64_t reachingEnd = CeilDiv(int64_t(m_length) - t, step) + 1;
    const int64_t startsInside = CeilDiv(m_length, step);
    // Must agree with the loop in Divide. Length 1000, tile 300, overlap 200: 8 lines reach the
    // end though 10 starts lie inside, so 8. Length 350, tile 300, gap 100: the second start, 400,
    // is outside, so 1.
    return int(std::min(reachingEnd, startsInside));
}

int CTileAxis::Divide(int32_t t, int32_t o) {
    // Such a step would not move forward and the loop below would not end. The old division stays
    // untouched.
    if (t > 0 && o >= t)
        return 0;
    m_lines.clear();
    m_tileSize = t;
    m_overlap = o;
    if (t <= 0) {
        m_lines.emplace_back(0, m_length, 0);
    } else {
        for (int64_t s = 0; s < m_length;) {
            const int64_t size = std::min<int64_t>(t, m_length - s);
            m_lines.emplace_back(int32_t(s), int32_t(size), 0);
            // With an overlap the next start could still lie inside the axis, although this line
            // already covers the rest.
            if (s + size >= m_length)
                break;
            s += int64_t(t) - o;
        }
    }
    // The new lines were made without flags.
    SetAlternate(m_alternate);
    return 1;
}

void CTileAxis::SetAlternate(int flag) {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (flag && (i % 2) == 1)
            m_lines[i].m_flags |= CTileLine::ALTERNATE;
        else
            m_lines[i].m_flags &= ~CTileLine::ALTERNATE;
    }
    m_alternate = flag;
}

void CTileAxis::Scale(double f) {
    m_length = ScaleTrunc(m_length, f);
    m_tileSize = ScaleTrunc(m_tileSize, f);
    m_overlap = ScaleTrunc(m_overlap, f);
    // The lines are scaled instead of divided again, which keeps boundaries moved by MoveLine.
    for (CTileLine& line : m_lines)
        line.Scale(f);
}

int CTileAxis::MoveLine(int k, int32_t x) {
    // Line 0 has no boundary before it to drag.
    if (k <= 0 || k >= GetCount())
        return 0;
    return x > m_lines[size_t(k)].m_position ? MoveRight(k, x) : MoveLeft(k, x);
}

int CTileAxis::MoveRight(int k, int32_t x) {
    const int64_t T = m_tileSize, O = m_overlap;
    CTileLine& line = m_lines[size_t(k)];
    const int64_t p = line.m_position;
    // Line k keeps at least one pixel, and with an overlap one more than the overlap.
    int64_t limit = p + line.m_size - 1;
    if (O > 0)
        limit -= O;
    // The start line k has when all lines before it are full: k = 2 with tiles of 300 and no
    // overlap gives 600.
    const int64_t reach = int64_t(k) * (T - O);
    const int64_t q = std::min({reach, limit, int64_t(x)});
    const int64_t d = q - p;
    if (d <= 0)
        return 0;
    line.m_position = int32_t(q);
    // After a gap the last line is sized anew from what is left of the axis, up to a full tile.
    if (O < 0 && k == GetCount() - 1)
        line.m_size = int32_t(std::min<int64_t>(int64_t(m_length) - q, T));
    else
        line.m_size = int32_t(line.m_size - d);
    // The earlier lines take up the freed length, each at most T long; what a line cannot take moves its
    // start and passes on.
    int changed = 0;
    int64_t carry = d;
    for (int j = k - 1; j >= 0 && carry > 0; --j) {
        CTileLine& prev = m_lines[size_t(j)];
        const int64_t size = prev.m_size + carry;
        ++changed;
        if (size > T) {
            carry = size - T;
            prev.m_size = int32_t(T);
            prev.m_position = int32_t(prev.m_position + carry);
        } else {
            carry = 0;
            prev.m_size = int32_t(size);
        }
    }
    // Negative for lines before k, while MoveLeft counts lines after k as positive.
    return -changed;
}

int CTileAxis::MoveLeft(int k, int32_t x) {
    const int64_t T = m_tileSize, O = m_overlap, N = GetCount(), L = m_length;
    const int64_t p = m_lines[size_t(k)].m_position;
    int64_t lower = int64_t(m_lines[size_t(k - 1)].m_position) + 1;
    // Further left, the lines from k on could not fill the axis even at full size: length 1000,
    // four lines of up to 300, k = 2 gives 1000 - 600 = 400.
    int64_t floor = L - (N - k) * (T - O);
    if (O < 0) {
        lower -= O;
    } else if (k > 1) {
        // Line k - 2 runs into line k - 1 by the overlap; line k has to start beyond its end.
        lower += O;
        floor -= O;
    }
    const int64_t q = std::max({floor, lower, int64_t(x)});
    const int64_t d = p - q;
    if (d <= 0)
        return 0;
    m_lines[size_t(k - 1)].m_size = int32_t(m_lines[size_t(k - 1)].m_size - d);
    // From line k on each line starts earlier by the carried amount and grows by it up to T; the excess
    // goes on to the next line.
    int changed = 0;
    int64_t carry = d;
    for (int j = k; j < N && carry > 0; ++j) {
        CTileLine& line = m_lines[size_t(j)];
        line.m_position = int32_t(line.m_position - carry);
        const int64_t size = line.m_size + carry;
        ++changed;
        if (size > T) {
            carry = size - T;
            line.m_size = int32_t(T);
        } else {
            carry = 0;
            line.m_size = int32_t(size);
        }
    }
    // Line k itself is not counted, so 0 also comes back when it takes up the whole move.
    return changed - 1;
}

CTileGrid::CTileGrid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight)
    : m_columns(width, tileWidth, 0), m_rows(height, tileHeight, 0) {
    BuildTiles();
}

CTile* CTileGrid::GetTile(int index) {
    return index >= 0 && size_t(index) < m_tiles.size() ? &m_tiles[size_t(index)] : nullptr;
}

const CTile* CTileGrid::GetTile(int index) const {
    return index >= 0 && size_t(index) < m_tiles.size() ? &m_tiles[size_t(index)] : nullptr;
}

CTile* CTileGrid::GetTile(int column, int row) {
    // A column past the end would otherwise give a tile of the next row; a row past the end is
    // caught by the index check.
    if (column < 0 || column >= m_columns.GetCount() || row < 0)
        return nullptr;
    return GetTile(column + row * m_columns.GetCount());
}

int CTileGrid::CountExcluded() const {
    return int(std::count_if(m_tiles.begin(), m_tiles.end(), [](const CTile& t) { return t.IsExcluded(); }));
}

void CTileGrid::BuildTiles() {
    m_tiles.clear();
    const int columns = m_columns.GetCount(), rows = m_rows.GetCount();
    for (int r = 0; r < rows; ++r) {
        const CTileLine& row = m_rows.GetLine(r);
        for (int c = 0; c < columns; ++c) {
            const CTileLine& column = m_columns.GetLine(c);
            CTile tile;
            tile.left = column.m_position;
            tile.top = row.m_position;
            tile.right = column.m_position + column.m_size;
            tile.bottom = row.m_position + row.m_size;
            tile.m_flags = column.m_flags & CTileLine::ALTERNATE;
            // A single column or row is both first and last.
            tile.m_edges = (c == 0 ? CTile::FIRST_COLUMN : 0) | (c == columns - 1 ? CTile::LAST_COLUMN : 0) |
                           (r == 0 ? CTile::FIRST_ROW : 0) | (r == rows - 1 ? CTile::LAST_ROW : 0);
            tile.m_index = int32_t(m_tiles.size());
            m_tiles.push_back(tile);
        }
    }
}

void CTileGrid::UpdateTiles() {
    const int columns = m_columns.GetCount(), rows = m_rows.GetCount();
    // With another number of tiles the old exclusions no longer fit, so the grid is rebuilt with
    // every tile included.
    if (size_t(columns) * size_t(rows) != m_tiles.size()) {
        BuildTiles();
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const CTileLine& row = m_rows.GetLine(r);
        for (int c = 0; c < columns; ++c) {
            const CTileLine& column = m_columns.GetLine(c);
            CTile& tile = m_tiles[size_t(c + r * columns)];
            tile.left = column.m_position;
            tile.top = row.m_position;
            tile.right = column.m_position + column.m_size;
            tile.bottom = row.m_position + row.m_size;
            // Keeps the exclusion and takes the alternate flag from the column again.
            tile.m_flags = (tile.m_flags & CTile::EXCLUDED) | (column.m_flags & CTileLine::ALTERNATE);
        }
    }
}

void CTileGrid::IncludeAll() {
    for (CTile& t : m_tiles)
        t.m_flags &= ~CTile::EXCLUDED;
}

void CTileGrid::ExcludeAll() {
    for (CTile& t : m_tiles)
        t.m_flags |= CTile::EXCLUDED;
}

void CTileGrid::ToggleTile(int index) {
    if (CTile* t = GetTile(index))
        t->m_flags ^= CTile::EXCLUDED;
}

void CTileGrid::Scale(double f) {
    m_columns.Scale(f);
    m_rows.Scale(f);
    // The edges are scaled directly, not rebuilt from the lines, so tiles that share an edge still
    // share it after rounding.
    for (CTile& t : m_tiles) {
        t.left = ScaleTrunc(t.left, f);
        t.top = ScaleTrunc(t.top, f);
        t.right = ScaleTrunc(t.right, f);
        t.bottom = ScaleTrunc(t.bottom, f);
    }
}
