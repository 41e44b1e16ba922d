/*
 * Checks that tile grids survive saving and loading, that older chunk forms still load and that
 * damaged ones are refused. Write passes an open file to a callback that emits the chunks, and
 * Load reopens the file and gives its first chunk to LoadTileGrid. The order of chunks matters:
 * the grid header, the column axis with its lines and a list end, the row axis likewise, then the
 * tiles.
 */
#include "engine/job_tag_file.h"
#include "engine/tile_grid.h"
#include "engine/tile_grid_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Writer = std::function<void(CJobTagFile&)>;

// The file name is the same on each call, so a second call with the same directory replaces what
// an earlier returned path refers to. Load one grid before writing the next.
std::string Write(const TempDir& dir, const Writer& write) {
    const std::string path = dir.file("grid.qvj");
    CJobTagFile file;
    EXPECT_TRUE(file.OpenForSave(path.c_str()));
    write(file);
    EXPECT_TRUE(file.Close());
    return path;
}

// The grid loaded from the file's first chunk; the file's error in *error.
int Load(const std::string& path, CTileGrid* grid, int* error) {
    // A file that cannot be opened gives -1 and leaves *error untouched, which keeps it apart from
    // the 0 of a grid that was refused.
    CJobTagFile file;
    if (!file.OpenForLoad(path.c_str(), nullptr))
        return -1;
    file.NoNextTag();
    file.NextTag();
    const int handle = LoadTileGrid(file, grid);
    *error = file.Error();
    return handle;
}

// Stores the values as 32-bit integers in the order given. The number of values sets the chunk's
// length, so leaving one out makes a short chunk.
void Chunk(CJobTagFile& f, uint32_t tag, std::initializer_list<int32_t> values) {
    ChunkWriter w;
    for (int32_t v : values)
        w.I32(v);
    w.Save(f, tag);
}

// Used for the grid header, whose 16-bit value is the number of tiles to follow.
void U16Chunk(CJobTagFile& f, uint32_t tag, uint32_t value) { ChunkWriter().U16(value).Save(f, tag); }

// Two columns of 60 over 100 (overlap 20), one row of 50: the older axis and line chunks.
void OldAxes(CJobTagFile& f) {
    // The values are tile size, length and overlap. The second line starts at 60 - 20 = 40 and
    // ends at 100, the axis length.
    Chunk(f, TAG_TILEAXIS_OLD, {60, 100, 20});
    Chunk(f, TAG_TILELINE_OLD, {0, 60});
    Chunk(f, TAG_TILELINE_OLD, {40, 60});
    // Each axis needs its own list end, even the row axis below that has no lines; another chunk
    // in its place makes loading fail.
    f.SaveListEnd();
    Chunk(f, TAG_TILEAXIS_OLD, {0, 50, 0});
    f.SaveListEnd();
}

TEST(TileGridFile, RoundTripKeepsLinesTilesAndFlags) {
    TempDir dir;
    // 300 / 100 gives three columns, and 200 cut at 120 gives rows of 120 and 80, hence the six
    // tiles and the row size of 80 checked below.
    CTileGrid grid(300, 200, 100, 120);
    grid.SetAlternate(1);
    grid.BuildTiles();
    grid.ToggleTile(4);
    const std::string path = Write(dir, [&](CJobTagFile& f) { EXPECT_EQ(SaveTileGrid(f, grid), 16); });
    CTileGrid loaded;
    int error = 0;
    ASSERT_EQ(Load(path, &loaded, &error), 16) << error;
    ASSERT_EQ(loaded.GetTileCount(), 6);
    EXPECT_EQ(loaded.GetAlternate(), 1);
    EXPECT_EQ(loaded.Rows().GetLine(1).m_size, 80);
    for (int i = 0; i < 6; ++i) {
        const CTile& a = *grid.GetTile(i);
        const CTile& b = *loaded.GetTile(i);
        EXPECT_EQ(CRect(a.left, a.top, a.right, a.bottom), CRect(b.left, b.top, b.right, b.bottom));
        EXPECT_EQ(a.m_flags, b.m_flags);
        EXPECT_EQ(a.m_edges, b.m_edges);
        EXPECT_EQ(a.m_index, b.m_index);
    }
    EXPECT_TRUE(loaded.GetTile(4)->IsExcluded());
}

TEST(TileGridFile, OlderChunkForms) {
    TempDir dir;
    CTileGrid grid;
    int error = 0;

    // The older grid has no tiles of its own: they come from the axes.
    ASSERT_NE(Load(Write(dir, [](CJobTagFile& f) { f.Save(CTag(TAG_TILEGRID_OLD, 0), nullptr); OldAxes(f); }),
                   &grid, &error), 0) << error;
    ASSERT_EQ(grid.GetTileCount(), 2);
    EXPECT_EQ(grid.Columns().GetOverlap(), 20);
    EXPECT_EQ(grid.GetAlternate(), 0);
    EXPECT_EQ(grid.GetTile(1)->left, 40);
    // There is only one row, so the tile lies on the first and the last row at once.
    EXPECT_EQ(grid.GetTile(1)->m_edges, CTile::LAST_COLUMN | CTile::FIRST_ROW | CTile::LAST_ROW);

    // Older tile chunks take their position as index; an axis without lines gets one over its length.
    const std::string path = Write(dir, [](CJobTagFile& f) {
        U16Chunk(f, TAG_TILEGRID, 2);
        OldAxes(f);
        Chunk(f, TAG_TILE_OLD, {0, 0, 60, 50, CTile::EXCLUDED});
        Chunk(f, TAG_TILE_OLD, {40, 0, 100, 50, 0});
    });
    // Loading into the grid that is already filled replaces its content: the count is again 2, not
    // 4.
    ASSERT_NE(Load(path, &grid, &error), 0) << error;
    ASSERT_EQ(grid.GetTileCount(), 2);
    EXPECT_EQ(grid.GetTile(1)->m_index, 1);
    // The older tile chunk holds a rectangle and flags but no edges. They stay 0 and are not
    // worked out from the axes, unlike those of the tiles built above.
    EXPECT_EQ(grid.GetTile(1)->m_edges, 0);
    EXPECT_TRUE(grid.GetTile(0)->IsExcluded());
    ASSERT_EQ(grid.Rows().GetCount(), 1);
    EXPECT_EQ(grid.Rows().GetLine(0).m_size, 50);
}

TEST(TileGridFile, DamagedGridsFail) {
    TempDir dir;
    struct Case {
        const char* what;
        Writer write;
        int error;
    };
    const Case cases[] = {
        {"count other than columns x rows",
         [](CJobTagFile& f) {
             // OldAxes describes 2 columns x 1 row, so a count of 3 contradicts it even though
             // three tiles follow.
             U16Chunk(f, TAG_TILEGRID, 3);
             OldAxes(f);
             for (int i = 0; i < 3; ++i)
                 Chunk(f, TAG_TILE, {0, 0, 60, 50, 0, 0, i});
         },
         TAGFILE_ERR_FORMAT},
        {"tile index outside the grid",
         [](CJobTagFile& f) {
             U16Chunk(f, TAG_TILEGRID, 2);
             OldAxes(f);
             Chunk(f, TAG_TILE, {0, 0, 60, 50, 0, 0, 0});
             // Two tiles allow only the indexes 0 and 1.
             Chunk(f, TAG_TILE, {40, 0, 100, 50, 0, 0, 7});
         },
         TAGFILE_ERR_FORMAT},
        {"short tile chunk",
         [](CJobTagFile& f) {
             U16Chunk(f, TAG_TILEGRID, 2);
             OldAxes(f);
             // Six values instead of seven: the index at the end is missing.
             Chunk(f, TAG_TILE, {0, 0, 60, 50, 0, 0});
         },
         TAGFILE_ERR_FORMAT},
        {"another chunk among the lines",
         [](CJobTagFile& f) {
             f.Save(CTag(TAG_TILEGRID_OLD, 0), nullptr);
             Chunk(f, TAG_TILEAXIS_OLD, {60, 100, 20});
             f.SaveCString("line");
         },
         TAGFILE_ERR_FORMAT},
        {"file ends inside the grid",
         [](CJobTagFile& f) {
             U16Chunk(f, TAG_TILEGRID, 2);
             OldAxes(f);
             // The header promises two tiles and the file stops after one.
             Chunk(f, TAG_TILE, {0, 0, 60, 50, 0, 0, 0});
         },
         TAGFILE_ERR_FORMAT},
        {"short axis", [](CJobTagFile& f) { U16Chunk(f, TAG_TILEGRID, 0); Chunk(f, TAG_TILEAXIS, {1, 2, 3}); },
         TAGFILE_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        CTileGrid grid;
        int error = 0;
        // The expected 0 also proves that the file was opened, since Load would otherwise return
        // -1.
        EXPECT_EQ(Load(Write(dir, c.write), &grid, &error), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

}  // namespace
