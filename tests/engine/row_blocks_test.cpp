/*
 * Checks how CRowBlocks splits a number of rows into blocks, fills the caller's table of row
 * pointers and reports the rows it obtained. The first test uses the real allocator and touches
 * the bytes. The others go through a subclass that records each requested size and returns
 * inaccessible mappings, so they may compare row pointers but must not read through them.
 */
#include "engine/row_blocks.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/mman.h>
#include <vector>

namespace {

// Records the blocks asked for and hands out address space without memory (inaccessible mappings),
// failing from a given block on, so that block arithmetic beyond 4 GiB can be checked on any machine.
class RecordingBlocks : public CRowBlocks {
public:
    RecordingBlocks(std::int64_t count, std::size_t rowBytes, BYTE** rows, int failFrom = -1)
        : CRowBlocks(count, rowBytes, rows), m_failFrom(failFrom) {}
    // Free has to run here: once the base destructor runs, the FreeBlock override and m_sizes are
    // gone.
    ~RecordingBlocks() override { Free(); }

    std::vector<std::size_t> asked;
    int freed = 0;

protected:
    void* AllocBlock(std::size_t bytes) override {
        asked.push_back(bytes);
        // The request is recorded before this check, so a refused block still appears in asked;
        // with failFrom 2 the third request is the first refused.
        if (m_failFrom >= 0 && int(asked.size()) > m_failFrom)
            return nullptr;
        void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED)
            return nullptr;
        m_sizes[block] = bytes;
        return block;
    }
    void FreeBlock(void* block) override {
        ++freed;
        // munmap needs the length, which FreeBlock is not given; at() throws for a block not
        // handed out or already freed.
        munmap(block, m_sizes.at(block));
        m_sizes.erase(block);
    }

private:
    int m_failFrom;
    std::map<void*, std::size_t> m_sizes;
};

TEST(RowBlocks, SmallRequestIsOneZeroedBlock) {
    std::vector<BYTE*> rows(1000, nullptr);
    CRowBlocks blocks(1000, 3000, rows.data());
    ASSERT_EQ(blocks.Allocate(), 1000);
    EXPECT_EQ(blocks.GetBlockSlots(), 1u);
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ(rows[i], rows[i - 1] + 3000);
    for (int i = 0; i < 1000; i += 111)
        for (int b = 0; b < 3000; b += 97)
            ASSERT_EQ(rows[i][b], 0);
    rows[999][2999] = 1;  // the last byte belongs to the block
}

TEST(RowBlocks, AsksOneBlockOfAllRowsWhenTheyFit) {
    std::vector<BYTE*> rows(1000);
    RecordingBlocks blocks(1000, 3000, rows.data());
    EXPECT_EQ(blocks.Allocate(), 1000);
    EXPECT_EQ(blocks.asked, std::vector<std::size_t>{3000000});
}

TEST(RowBlocks, SplitsAtFourGibibytes) {
    const std::size_t rowBytes = std::size_t(1) << 31;  // two rows would pass 4 GiB
    std::vector<BYTE*> rows(5);
    RecordingBlocks blocks(5, rowBytes, rows.data());
    EXPECT_EQ(blocks.Allocate(), 5);
    // Two rows make exactly 2^32 bytes, which already counts as too much for one block.
    EXPECT_EQ(blocks.GetRowsPerBlock(), 1);
    EXPECT_EQ(blocks.asked, std::vector<std::size_t>(5, rowBytes));
    blocks.Free();
    EXPECT_EQ(blocks.freed, 5);
}

TEST(RowBlocks, RunningOutOfMemoryGivesTheRowsObtained) {
    const std::size_t rowBytes = 1u << 30;  // three rows per block
    std::vector<BYTE*> rows(10, nullptr);
    RecordingBlocks blocks(10, rowBytes, rows.data(), 2);
    EXPECT_EQ(blocks.Allocate(), 6);
    EXPECT_EQ(blocks.GetCount(), 6);
    // Ten rows at three per block need four slots, although only two blocks were obtained.
    EXPECT_EQ(blocks.GetBlockSlots(), 4u);
    EXPECT_EQ(rows[5], rows[3] + 2 * rowBytes);
    // The third request was refused and the fourth block was not asked for.
    EXPECT_EQ(blocks.asked, std::vector<std::size_t>(3, 3 * rowBytes));
    EXPECT_EQ(rows[6], nullptr);
    blocks.Free();
    EXPECT_EQ(blocks.freed, 2);
}

TEST(RowBlocks, NothingToAllocate) {
    std::vector<BYTE*> rows(4);
    struct Case { std::int64_t count; std::size_t rowBytes; };
    // In the last case a single row of 8 GiB exceeds the block limit.
    const Case cases[] = {{4, 0}, {0, 100}, {-3, 100}, {4, std::size_t(1) << 33}};
    for (const Case& c : cases) {
        RecordingBlocks blocks(c.count, c.rowBytes, rows.data());
        EXPECT_EQ(blocks.Allocate(), 0) << c.count << " x " << c.rowBytes;
        EXPECT_TRUE(blocks.asked.empty());
    }
}

}  // namespace
