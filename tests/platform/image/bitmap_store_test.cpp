// CBitmapStore: memory or mapped file by size, rows kept whatever the resident window does.
#include "platform/image/bitmap_store.h"

#include "plugins/sdk/importer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BitmapStore, SmallInMemoryLargeInAFileBothZeroFilled) {
    TempDir dir;
    CBitmapStore memory, mapped;
    ASSERT_EQ(memory.Allocate(30, 10, 300, dir.path().c_str()), 0);
    ASSERT_EQ(mapped.Allocate(30, 10, 299, dir.path().c_str()), 0);
    EXPECT_EQ(memory.GetKind(), CBitmapStore::Kind::Memory);
    EXPECT_EQ(mapped.GetKind(), CBitmapStore::Kind::Mapped);
    for (CBitmapStore* s : {&memory, &mapped}) {
        EXPECT_EQ(s->GetSize(), 300u);
        for (uint32_t y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(s->Row(y)[x], 0);
        EXPECT_EQ(s->Row(1) - s->Row(0), 30);
        EXPECT_EQ(s->Row(10), nullptr);
    }
    // The file has no name left in the folder: it cannot outlive the process.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    mapped.Free();
    EXPECT_EQ(mapped.GetKind(), CBitmapStore::Kind::None);
    EXPECT_EQ(mapped.Row(0), nullptr);
}

TEST(BitmapStore, RowsLeftBehindByTheResidentWindowKeepTheirBytes) {
    TempDir dir;
    CBitmapStore s;
    const uint64_t rowBytes = 1 << 20;
    const uint32_t rows = uint32_t(CBitmapStore::kChunk / rowBytes) * (CBitmapStore::kResidentChunks + 3);
    ASSERT_EQ(s.Allocate(rowBytes, rows, 0, dir.path().c_str()), 0);
    for (uint32_t y = 0; y < rows; ++y) std::memset(s.Row(y), int(y * 7 + 1), rowBytes);
    for (uint32_t y = rows; y-- > 0;) {
        const uint8_t* row = s.Row(y);
        ASSERT_EQ(row[0], uint8_t(y * 7 + 1)) << y;
        ASSERT_EQ(row[rowBytes - 1], uint8_t(y * 7 + 1)) << y;
    }
}

// A tiled decoder writes a band of rows once per tile column. A band larger than the resident window
// would send its own chunks away on every tile; kept resident, it costs no eviction at all.
TEST(BitmapStore, ABandOfRowsWrittenTileByTileStaysResident) {
    TempDir dir;
    const uint64_t rowBytes = 1 << 20;
    const uint32_t bandRows = uint32_t(CBitmapStore::kChunk / rowBytes) * (CBitmapStore::kResidentChunks * 2);
    for (bool keep : {false, true}) {
        CBitmapStore s;
        ASSERT_EQ(s.Allocate(rowBytes, bandRows * 2, 0, dir.path().c_str()), 0);
        if (keep) s.KeepRowsResident(bandRows);
        for (int tile = 0; tile < 4; ++tile)
            for (uint32_t y = 0; y < bandRows; ++y) s.Row(y)[tile] = uint8_t(y + tile);
        if (keep) {
            EXPECT_GE(s.GetResidentLimit(), CBitmapStore::kResidentChunks * 2);
            EXPECT_EQ(s.GetEvictions(), 0u);
        } else {
            EXPECT_GE(s.GetEvictions(), 3u * CBitmapStore::kResidentChunks * 2);
        }
        for (uint32_t y = 0; y < bandRows; ++y) ASSERT_EQ(s.Row(y)[3], uint8_t(y + 3)) << y;
    }
}

TEST(BitmapStore, RefusesWhatCannotBeHeld) {
    TempDir dir;
    CBitmapStore s;
    EXPECT_EQ(s.Allocate(1000, 1000, 0, dir.file("no such folder").c_str()), IMP_ERR_DISK);
    EXPECT_EQ(s.Allocate(UINT64_MAX / 2, 4, UINT64_MAX, dir.path().c_str()), IMP_ERR_MEMORY);
    EXPECT_EQ(s.Allocate(0, 4, 100, dir.path().c_str()), IMP_ERR_MEMORY);
    // More than the disk holds.
    EXPECT_EQ(s.Allocate(uint64_t(1) << 40, 1u << 20, 0, dir.path().c_str()), IMP_ERR_DISK);
    EXPECT_EQ(s.GetKind(), CBitmapStore::Kind::None);
}

}  // namespace
