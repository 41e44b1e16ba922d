/*
 * Writes and reads a tile grid as a run of chunks: the grid chunk with its tile count, the column
 * axis, the row axis, then one chunk per tile. An axis is a header followed by its lines and a
 * list end, so its lines need no count, while the tiles are counted by the grid chunk. The loaders
 * follow the same order and accept an older tag for each kind of chunk, filling in or rebuilding
 * what it lacks. A 0 from one step ends the whole save or load.
 */
#include "engine/tile_grid_file.h"

#include "engine/job_tag_file.h"
#include "engine/tile_grid.h"

#include <limits>

namespace {

int SaveTile(CJobTagFile& file, const CTile& t) {
    return ChunkWriter()
        .I32(t.left).I32(t.top).I32(t.right).I32(t.bottom).I32(t.m_flags).I32(t.m_edges).I32(t.m_index)
        .Save(file, TAG_TILE);
}

// The current tile chunk read into t; the older one has no edges and takes position as its index.
int LoadTile(CJobTagFile& file, int position, CTile* t) {
    const uint32_t tag = file.NextTag().tag;
    if (tag != TAG_TILE && tag != TAG_TILE_OLD)
        return file.Fail();
    // The size is four bytes per field: seven fields make 28, and the older form stops after the
    // flags, five fields or 20.
    ChunkReader data(file, tag == TAG_TILE ? 28 : 20);
    if (!data)
        return 0;
    t->left = data.I32();
    t->top = data.I32();
    t->right = data.I32();
    t->bottom = data.I32();
    t->m_flags = data.I32();
    t->m_edges = tag == TAG_TILE ? data.I32() : 0;
    t->m_index = tag == TAG_TILE ? data.I32() : position;
    return 1;
}

// Inside a grid the axis is not yet the current chunk, so this steps to it before LoadTileAxis
// looks at the current tag.
int LoadAxisInto(CJobTagFile& file, CTileAxis* axis) {
    return file.NextTag().tag ? LoadTileAxis(file, axis) : file.Fail(TAGFILE_ERR_DAMAGED);
}

}  // namespace

int SaveTileAxis(CJobTagFile& file, const CTileAxis& axis) {
    const int handle = ChunkWriter()
                           .I32(axis.GetTileSize()).I32(axis.GetLength()).I32(axis.GetOverlap())
                           .I32(axis.GetAlternate())
                           .Save(file, TAG_TILEAXIS);
    if (!handle)
        return 0;
    for (int i = 0; i < axis.GetCount(); ++i) {
        const CTileLine& line = axis.GetLine(i);
        if (!ChunkWriter().I32(line.m_position).I32(line.m_size).I32(line.m_flags).Save(file, TAG_TILELINE))
            return 0;
    }
    // The list end is what stops the loop in LoadTileAxis; without it the reader would take the
    // next axis or tile for a line and fail.
    return file.SaveListEnd() ? handle : 0;
}

int LoadTileAxis(CJobTagFile& file, CTileAxis* axis) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_TILEAXIS && tag.tag != TAG_TILEAXIS_OLD)
        return file.Fail();
    ChunkReader data(file, tag.tag == TAG_TILEAXIS ? 16 : 12);
    if (!data)
        return 0;
    const int32_t tileSize = data.I32(), length = data.I32(), overlap = data.I32();
    const int32_t alternate = tag.tag == TAG_TILEAXIS ? data.I32() : 0;
    axis->RemoveAllLines();
    // SetFields does not divide the axis, so lines that were moved come back exactly as they were
    // stored.
    axis->SetFields(length, tileSize, overlap, alternate);
    for (;;) {
        const uint32_t t = file.NextTag().tag;
        if (t == TAG_LISTEND)
            break;
        if (t != TAG_TILELINE && t != TAG_TILELINE_OLD)
            return file.Fail();
        ChunkReader line(file, t == TAG_TILELINE ? 12 : 8);
        if (!line)
            return 0;
        const int32_t position = line.I32(), size = line.I32();
        axis->AddLine(CTileLine(position, size, t == TAG_TILELINE ? line.I32() : 0));
    }
    // An axis stored without lines gets one over its whole length, so that the grid has at least
    // one column and one row.
    if (axis->GetCount() == 0)
        axis->AddLine(CTileLine(0, length, 0));
    return tag.handle;
}

int SaveTileGrid(CJobTagFile& file, const CTileGrid& grid) {
    // The count is stored in 16 bits, so 65535 tiles are the most a file can hold.
    if (grid.GetTileCount() > std::numeric_limits<uint16_t>::max())
        return file.Fail(TAGFILE_ERR_USAGE);
    const int handle = ChunkWriter().U16(uint32_t(grid.GetTileCount())).Save(file, TAG_TILEGRID);
    if (!handle || !SaveTileAxis(file, grid.Columns()) || !SaveTileAxis(file, grid.Rows()))
        return 0;
    for (int i = 0; i < grid.GetTileCount(); ++i)
        if (!SaveTile(file, *grid.GetTile(i)))
            return 0;
    return handle;
}

int LoadTileGrid(CJobTagFile& file, CTileGrid* grid) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_TILEGRID && tag.tag != TAG_TILEGRID_OLD)
        return file.Fail();
    int count = 0;
    if (tag.tag == TAG_TILEGRID) {
        ChunkReader data(file, 2);
        if (!data)
            return 0;
        count = int(data.U16());
    }
    *grid = CTileGrid();
    if (!LoadAxisInto(file, &grid->Columns()) || !LoadAxisInto(file, &grid->Rows()))
        return 0;
    // The older grid chunk has no count and no tile chunks are read after it: the tiles are made
    // from the lines, none of them excluded.
    if (tag.tag == TAG_TILEGRID_OLD) {
        grid->BuildTiles();
        return tag.handle;
    }
    // The tiles are indexed by column and row later on: a grid of another count cannot stand.
    if (int64_t(count) != int64_t(grid->Columns().GetCount()) * grid->Rows().GetCount())
        return file.Fail();
    for (int i = 0; i < count; ++i) {
        CTile t;
        if (!LoadTile(file, i, &t))
            return 0;
        if (t.m_index < 0 || t.m_index >= count)
            return file.Fail();
        grid->AddTile(t);
    }
    return tag.handle;
}
