// Rotated row sources over fixture bitmaps: the pixel mappings of the three turns with a crop, the
// column cache under small grants (several sweeps give the rows of one), grants too small or negative,
// any first row, cancel, and what the sources register in a memory budget.
#include "engine/rotated_rows.h"

#include "engine/bitim_window.h"
#include "engine/memory_budget.h"
#include "platform/base/progress.h"
#include "tests/engine/bitim_fixture.h"

#include <functional>
#include <vector>

namespace {

using Rows = std::vector<std::vector<BYTE>>;

// Source pixel of output pixel (x, y) for each turn, the crop being c.
CPoint SourceOf(int degrees, const CRect& c, int x, int y) {
    switch (degrees) {
    case 90: return {c.left + y, c.bottom - 1 - x};
    case 180: return {c.right - 1 - x, c.bottom - 1 - y};
    case 270: return {c.right - 1 - y, c.top + x};
    default: return {c.left + x, c.top + y};
    }
}

class RotatedRowsTest : public BitimFixtureTest {
protected:
    // A window on a 120 x 80 RGB bitmap with the crop and turn given.
    std::unique_ptr<CBitimWindow> Window(int degrees, CRect crop = CRect(10, 20, 110, 70)) {
        auto w = std::make_unique<CBitimWindow>(Importer(), Image(120, 80).c_str(), nullptr);
        w->SetCrop(1, crop);
        w->SetRotation(degrees);
        return w;
    }
    // A budget granting the quarter-turn source of w exactly `rows` output rows (or `extra` bytes beyond
    // its fixed demand when rows is negative).
    void Grant(CMemoryBudget& budget, CBitimWindow& w, std::int64_t rows, std::int64_t extra = 0) {
        w.SetMemoryBudget(&budget, &w);
        budget.Activate(&w);
        const std::int64_t rowBytes = std::int64_t(w.GetRotatedWidth()) * w.GetBytesPerPixel();
        const std::int64_t fixed = 2 * std::int64_t(w.GetRotatedHeight()) * w.GetBytesPerPixel();
        budget.Distribute(fixed + (rows >= 0 ? rows * rowBytes : extra));
    }
    Rows ReadAll(CBitimWindow& w, const std::vector<int>& order) {
        Rows rows;
        const std::size_t bytes = std::size_t(w.GetRotatedWidth()) * w.GetBytesPerPixel();
        for (int y : order) {
            const BYTE* p = w.GetRow(y);
            rows.emplace_back(p ? std::vector<BYTE>(p, p + bytes) : std::vector<BYTE>());
        }
        return rows;
    }
    static std::vector<int> Sequence(int from, int to) {
        std::vector<int> v;
        for (int y = from; y < to; ++y)
            v.push_back(y);
        return v;
    }
};

TEST_F(RotatedRowsTest, EveryTurnMapsEveryPixelOfTheCrop) {
    const CRect crop(10, 20, 110, 70);
    for (int degrees : {90, 180, 270}) {
        auto w = Window(degrees);
        ASSERT_TRUE(w->OpenBits());
        const int width = w->GetRotatedWidth(), height = w->GetRotatedHeight();
        EXPECT_EQ(width, degrees == 180 ? 100 : 50);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = w->GetRow(y);
            ASSERT_NE(row, nullptr) << degrees << " row " << y;
            for (int x = 0; x < width; ++x) {
                const CPoint s = SourceOf(degrees, crop, x, y);
                for (int c = 0; c < 3; ++c)
                    wrong += row[x * 3 + c] != FixturePixel(s.x, s.y, c);
            }
        }
        EXPECT_EQ(wrong, 0) << degrees;
        EXPECT_EQ(w->GetRow(height), nullptr);
        EXPECT_EQ(w->GetRow(-1), nullptr);
        w->CloseBits();
    }
}

TEST_F(RotatedRowsTest, AtNinetyDegreesRowZeroIsTheCropsLeftColumnReadUpwards) {
    auto w = Window(90);
    ASSERT_TRUE(w->OpenBits());
    const BYTE* row = w->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], FixturePixel(10, 69, 0));
    EXPECT_EQ(row[49 * 3], FixturePixel(10, 20, 0));
    w->CloseBits();
}

TEST_F(RotatedRowsTest, SeveralSweepsUnderASmallGrantGiveTheRowsOfOneSweep) {
    // Rotated height 100 and 10: with 5 cached rows the cache moves on by one row at its end, and the
    // last refill of the short image needs exactly the slots that remain.
    for (const CRect crop : {CRect(10, 20, 110, 70), CRect(10, 20, 20, 70)}) {
        for (int degrees : {90, 270}) {
            auto whole = Window(degrees, crop);
            CMemoryBudget big;
            Grant(big, *whole, whole->GetRotatedHeight());
            ASSERT_TRUE(whole->OpenBits());
            const Rows expected = ReadAll(*whole, Sequence(0, whole->GetRotatedHeight()));
            auto* source = static_cast<CRotatedRowsQuarter*>(whole->GetRotatedRows());
            EXPECT_EQ(source->GetCachedCount(), whole->GetRotatedHeight());
            EXPECT_EQ(source->GetSweepCount(), 1);

            auto small = Window(degrees, crop);
            CMemoryBudget budget;
            Grant(budget, *small, 5);
            ASSERT_TRUE(small->OpenBits());
            EXPECT_EQ(ReadAll(*small, Sequence(0, small->GetRotatedHeight())), expected) << degrees;
            auto* cached = static_cast<CRotatedRowsQuarter*>(small->GetRotatedRows());
            EXPECT_EQ(cached->GetCachedCount(), 5);
            // Each sweep after the first adds four rows: H / (n - 1) sweeps.
            EXPECT_EQ(cached->GetSweepCount(), (small->GetRotatedHeight() + 2) / 4);
            small->CloseBits();
            whole->CloseBits();
        }
    }
}

TEST_F(RotatedRowsTest, AnyRowMayComeFirstAndRowsMayBeAskedAgain) {
    for (int degrees : {90, 180, 270}) {
        auto reference = Window(degrees);
        ASSERT_TRUE(reference->OpenBits());
        const int h = reference->GetRotatedHeight();
        const Rows expected = ReadAll(*reference, Sequence(0, h));

        auto w = Window(degrees);
        CMemoryBudget budget;
        if (degrees != 180)
            Grant(budget, *w, 3);
        ASSERT_TRUE(w->OpenBits());
        const std::vector<int> order = {h / 2, h / 2 + 1, h / 2 + 1, h / 2 + 2, h / 2 + 3, 7, h - 1, 0};
        const Rows rows = ReadAll(*w, order);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(rows[i], expected[std::size_t(order[i])]) << degrees << " row " << order[i];
        w->CloseBits();
        reference->CloseBits();
    }
}

TEST_F(RotatedRowsTest, AGrantBelowTwoRowsOrANegativeOneGivesNoRows) {
    struct Case { std::int64_t rows, extraBytes; };
    const Case cases[] = {{1, 0}, {0, 0}, {-1, -1000000}};  // the last: a failed distribution
    for (const Case& c : cases) {
        auto w = Window(90);
        CMemoryBudget budget;
        Grant(budget, *w, c.rows, c.extraBytes);
        EXPECT_TRUE(w->OpenBits());  // the bits open; the source did not
        EXPECT_EQ(static_cast<CRotatedRowsQuarter*>(w->GetRotatedRows())->GetCachedCount(), 0);
        EXPECT_EQ(w->GetRow(0), nullptr);
        w->CloseBits();
    }
}

TEST_F(RotatedRowsTest, ASingleRowImageNeedsOneCachedRow) {
    auto w = Window(90, CRect(10, 20, 11, 70));  // rotated height 1
    CMemoryBudget budget;
    Grant(budget, *w, 1);
    ASSERT_TRUE(w->OpenBits());
    const BYTE* row = w->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], FixturePixel(10, 69, 0));
    w->CloseBits();
}

TEST_F(RotatedRowsTest, HalfATurnOfOnePixelIsThatPixel) {
    auto w = Window(180, CRect(7, 9, 8, 10));
    ASSERT_TRUE(w->OpenBits());
    const BYTE* row = w->GetRow(0);
    ASSERT_NE(row, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(row[c], FixturePixel(7, 9, c));
    EXPECT_EQ(w->GetRow(1), nullptr);
    w->CloseBits();
}

TEST_F(RotatedRowsTest, TheSourcesRegisterTheirFixedBytesAndWeights) {
    struct Case { int degrees; std::int64_t fixed, weight; };
    // Crop 100 x 50, 3 bytes per pixel; at 90 and 270 the rotated image is 50 x 100.
    const Case cases[] = {{90, 2 * 100 * 3, 50 * 100 * 3}, {270, 2 * 100 * 3, 50 * 100 * 3}, {180, 2 * 100 * 3, 0}};
    for (const Case& c : cases) {
        auto w = Window(c.degrees);
        CMemoryBudget budget;
        int owner = 0;
        w->SetMemoryBudget(&budget, &owner);
        ASSERT_EQ(budget.GetConsumers().size(), 1u);
        const CBudgetConsumer& r = *budget.GetConsumers()[0];
        EXPECT_EQ(r.consumer, w->GetRotatedRows());
        EXPECT_EQ(r.owner, &owner);
        EXPECT_EQ(r.fixed, c.fixed) << c.degrees;
        EXPECT_EQ(r.weight, c.weight) << c.degrees;
    }
}

int g_pollsLeft = 0;
int AbortAfterPolls(void*, int) { return g_pollsLeft-- > 0; }

TEST_F(RotatedRowsTest, ACancelDuringASweepGivesNoRowAndTheNextRequestSweepsAgain) {
    auto w = Window(90);
    ASSERT_TRUE(w->OpenBits());
    CProgress progress(nullptr, AbortAfterPolls);
    w->SetProgress(&progress, 0);
    g_pollsLeft = 11;  // the announcement and ten source rows
    EXPECT_EQ(w->GetRow(0), nullptr);
    g_pollsLeft = 1000;
    const BYTE* row = w->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], FixturePixel(10, 69, 0));
    w->CloseBits();
}

}  // namespace
