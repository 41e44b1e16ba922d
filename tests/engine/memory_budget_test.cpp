#include "engine/memory_budget.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t GiB = std::int64_t(1) << 30;

// Identities only: the budget never dereferences them.
const int imageA = 0, imageB = 0, imageC = 0;
const int sourceA = 0, sourceB = 0;

TEST(MemoryBudget, SingleConsumerWithoutWeightGetsTheRest) {
    CMemoryBudget budget;
    budget.Register(&imageA, &imageA, 1000, 0);
    budget.Activate(&imageA);
    budget.Deactivate(&imageA);
    EXPECT_EQ(budget.Distribute(10000), 1);
    EXPECT_EQ(budget.GetError(), 0);
    EXPECT_DOUBLE_EQ(budget.GetConsumers()[0]->minShare, 1.0);
    EXPECT_EQ(budget.GetShare(&imageA), 9000);
}

TEST(MemoryBudget, WeightsActiveTogetherSplitTheRest) {
    CMemoryBudget budget;
    budget.Register(&imageA, nullptr, 0, 0);
    budget.Register(&sourceA, &imageA, 100, 100);
    budget.Register(&sourceB, &imageB, 300, 300);
    budget.Activate(&imageA);
    budget.Activate(&imageB);
    budget.Deactivate(&imageA);
    budget.Deactivate(&imageB);

    const auto& records = budget.GetConsumers();
    EXPECT_DOUBLE_EQ(records[1]->minShare, 0.25);
    EXPECT_DOUBLE_EQ(records[2]->minShare, 0.75);
    EXPECT_EQ(records[1]->peakFixed, 400);

    EXPECT_EQ(budget.Distribute(10400), 1);
    EXPECT_EQ(budget.GetShare(&sourceA), 2500);
    EXPECT_EQ(budget.GetShare(&sourceB), 7500);
    // A record never active keeps share 1.0 and gets the rest beyond the global peak.
    EXPECT_EQ(budget.GetShare(&imageA), 10000);
}

TEST(MemoryBudget, ActivatingTwiceDoublesTheWeight) {
    CMemoryBudget budget;
    budget.Register(&sourceA, &imageA, 0, 100);
    budget.Register(&sourceB, &imageB, 0, 100);
    budget.Activate(&imageA);
    budget.Activate(&imageA);
    budget.Activate(&imageB);
    const auto& records = budget.GetConsumers();
    EXPECT_EQ(records[0]->activeWeight, 200);
    EXPECT_NEAR(records[1]->minShare, 1.0 / 3.0, 1e-12);
    budget.Deactivate(&imageA);
    EXPECT_EQ(records[0]->activeWeight, 100);
}

// Every record carries the global peak of fixed demand, also from owners that were never active beside
// it: the grant is the conservative one.
TEST(MemoryBudget, PeakFixedIsTheGlobalPeakOfTheSweep) {
    CMemoryBudget budget;
    budget.Register(&sourceA, &imageA, 5000, 0);
    budget.Register(&sourceB, &imageB, 100, 0);
    budget.Activate(&imageA);
    budget.Deactivate(&imageA);
    budget.Activate(&imageB);
    budget.Deactivate(&imageB);
    EXPECT_EQ(budget.GetConsumers()[1]->peakFixed, 5000);
    EXPECT_EQ(budget.GetConsumers()[1]->fixedInUse, 0);
    budget.Distribute(6000);
    EXPECT_EQ(budget.GetShare(&sourceB), 1000);
}

TEST(MemoryBudget, UnknownConsumerGetsNothing) {
    CMemoryBudget budget;
    budget.Register(&sourceA, &imageA, 10, 0);
    budget.Distribute(100);
    EXPECT_EQ(budget.GetShare(&imageC), 0);
}

TEST(MemoryBudget, TotalBelowAPeakFailsWith601AndStillGrants) {
    CMemoryBudget budget;
    budget.Register(&sourceA, &imageA, 800, 0);
    budget.Register(&sourceB, &imageB, 300, 0);
    budget.Activate(&imageA);
    budget.Activate(&imageB);
    EXPECT_EQ(budget.Distribute(1000), 0);
    EXPECT_EQ(budget.GetError(), kBudgetErrorNoMemory);
    EXPECT_EQ(budget.GetShare(&sourceA), -100);
    // A later distribution that fits clears the error.
    EXPECT_EQ(budget.Distribute(2000), 1);
    EXPECT_EQ(budget.GetError(), 0);
}

// Totals, fixed demands and weights above 4 GiB (a large machine, a poster of billions of pixels).
TEST(MemoryBudget, SixtyFourBitTotalsAndWeights) {
    CMemoryBudget budget;
    const std::int64_t rotatedWeight = std::int64_t(60000) * 40000 * 4;  // 9.6 GB of columns
    budget.Register(&sourceA, &imageA, 3 * GiB, rotatedWeight);
    budget.Register(&sourceB, &imageB, 2 * GiB, 3 * rotatedWeight);
    budget.Activate(&imageA);
    budget.Activate(&imageB);
    budget.Deactivate(&imageA);
    budget.Deactivate(&imageB);

    const std::int64_t total = 24 * GiB;  // half of a 48 GiB machine
    EXPECT_EQ(budget.Distribute(total), 1);
    EXPECT_EQ(budget.GetTotal(), total);
    EXPECT_EQ(budget.GetShare(&sourceA), (total - 5 * GiB) / 4);
    EXPECT_EQ(budget.GetShare(&sourceB), (total - 5 * GiB) / 4 * 3);
    EXPECT_EQ(budget.Distribute(5 * GiB - 1), 0);
}

}  // namespace
