// Row sources of a bitmap turned by quarter turns (clockwise). At 90 and 270 degrees an output row is a
// source column: a column cache of as many output rows as the memory grant pays for is filled by one
// sweep over the crop's source rows. At 180 degrees an output row is a source row read backwards.
// Source rows are read raw (CImpLibBitim::GetRowAddress); the crop is applied here.
#pragma once

#include "engine/row_blocks.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCroppedBitim;
class CMemoryBudget;
class CProgress;

class CRotatedRows {
public:
    explicit CRotatedRows(CCroppedBitim* window) : m_window(window) {}
    virtual ~CRotatedRows() = default;
    CRotatedRows(const CRotatedRows&) = delete;
    CRotatedRows& operator=(const CRotatedRows&) = delete;

    // Non-zero on success.
    virtual int Open() = 0;
    virtual void Close() = 0;
    // Output row `row` (rotated width * bytes per pixel), valid until the next call; null on failure, on
    // a user cancel and for rows outside the rotated height. Any row may come first.
    virtual BYTE* GetRow(int row) = 0;
    virtual int IsOk() const { return m_status == 0; }
    virtual void SetProgress(CProgress* progress, int flag) {
        (void)flag;
        m_progress = progress;
    }
    virtual void SetMemoryBudget(CMemoryBudget* budget, const void* owner) {
        (void)owner;
        m_budget = budget;
    }
    virtual int GetRotation() const = 0;
    // A source of the same rotation for another window (the copy of a bitmap image).
    virtual std::unique_ptr<CRotatedRows> CreateFor(CCroppedBitim* window) const = 0;

protected:
    // The crop in source pixels (the whole bitmap when not cropped) and the bytes per pixel.
    CRect Crop() const;
    int Bpp() const;
    const BYTE* SourceRow(int row) const;

    CCroppedBitim* m_window;
    CProgress* m_progress = nullptr;
    CMemoryBudget* m_budget = nullptr;
    int m_status = 0;
};

// 90 and 270 degrees: the column cache.
class CRotatedRowsQuarter : public CRotatedRows {
public:
    ~CRotatedRowsQuarter() override;

    int Open() override;
    void Close() override;
    BYTE* GetRow(int row) override;
    void SetProgress(CProgress* progress, int flag) override;
    void SetMemoryBudget(CMemoryBudget* budget, const void* owner) override;

    // Output rows the cache holds while open.
    std::int64_t GetCachedCount() const { return m_count; }
    // Sweeps over the source since Open.
    std::int64_t GetSweepCount() const { return m_sweeps; }

    // Bytes of the memory estimate a source may take without a budget: a quarter.
    static constexpr int kRamDivisor = 4;

protected:
    using CRotatedRows::CRotatedRows;

    // Rotated width and height.
    std::int64_t Width() const;
    std::int64_t Height() const;
    // The grant, never negative and never beyond what the machine has.
    std::int64_t Allowed() const;

private:
    // Fills slots keep .. m - 1 with output rows a, a + 1, ... in one sweep. False on cancel or a
    // missing source row.
    bool Sweep(int a, std::int64_t keep, std::int64_t m);
    bool Notify(std::int64_t i, std::int64_t width);

    std::int64_t m_count = 0;  // n
    std::int64_t m_first = -1;
    std::vector<BYTE*> m_rows;
    std::int64_t m_step = 0;
    std::unique_ptr<CRowBlocks> m_blocks;
    std::int64_t m_sweeps = 0;
};

class CRotatedRows90 : public CRotatedRowsQuarter {
public:
    explicit CRotatedRows90(CCroppedBitim* window) : CRotatedRowsQuarter(window) {}
    int GetRotation() const override { return 90; }
    std::unique_ptr<CRotatedRows> CreateFor(CCroppedBitim* window) const override {
        return std::make_unique<CRotatedRows90>(window);
    }
};

class CRotatedRows270 : public CRotatedRowsQuarter {
public:
    explicit CRotatedRows270(CCroppedBitim* window) : CRotatedRowsQuarter(window) {}
    int GetRotation() const override { return 270; }
    std::unique_ptr<CRotatedRows> CreateFor(CCroppedBitim* window) const override {
        return std::make_unique<CRotatedRows270>(window);
    }
};

class CRotatedRows180 : public CRotatedRows {
public:
    explicit CRotatedRows180(CCroppedBitim* window) : CRotatedRows(window) {}

    int Open() override;
    void Close() override;
    BYTE* GetRow(int row) override;
    void SetMemoryBudget(CMemoryBudget* budget, const void* owner) override;
    int GetRotation() const override { return 180; }
    std::unique_ptr<CRotatedRows> CreateFor(CCroppedBitim* window) const override {
        return std::make_unique<CRotatedRows180>(window);
    }

private:
    std::vector<BYTE> m_a, m_b;
    BYTE* m_current = nullptr;
    BYTE* m_spare = nullptr;
    int m_last = -1;
};
