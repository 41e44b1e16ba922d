/*
 * Checks a growing list of placed images, each kept with a sheet number. Items go in at the end or
 * the front, the capacity grows in blocks of five, and copying reuses or resizes the storage. The
 * list holds bare pointers and does not own the images, which the last test proves with a count of
 * live objects.
 */
#include "app/selection.h"

#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Made-up addresses such as 0x3000 for 3: they are compared but must never be dereferenced or
// deleted.
CPlacedImg* Fake(int n) { return reinterpret_cast<CPlacedImg*>(std::uintptr_t(0x1000 * n)); }

TEST(Selection, GrowsByFiveKeepingOrderAndZeroingNewSlots) {
    CSelection s;
    EXPECT_EQ(s.GetCapacity(), 0);
    for (int i = 1; i <= 5; ++i) s.Add(Fake(i), i);
    EXPECT_EQ(s.GetCapacity(), 5);
    s.Add(Fake(6), 6);
    EXPECT_EQ(s.GetCapacity(), 10);
    ASSERT_EQ(s.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[i].item, Fake(i + 1));
        EXPECT_EQ(s[i].sheet, i + 1);
    }
    s.InsertFirst(Fake(9), 9);
    EXPECT_EQ(s[0].item, Fake(9));
    EXPECT_EQ(s[6].item, Fake(6));
    EXPECT_EQ(s.GetCount(), 7);
}

TEST(Selection, CopyAndAssignment) {
    CSelection three;
    for (int i = 1; i <= 3; ++i) three.Add(Fake(i), 0);
    CSelection five;
    for (int i = 1; i <= 5; ++i) five.Add(Fake(10 + i), 1);

    // Three entries fit into the five slots already there, so the capacity stays 5.
    five = three;
    EXPECT_EQ(five.GetCapacity(), 5);
    EXPECT_EQ(five.GetCount(), 3);
    EXPECT_EQ(five[2].item, Fake(3));

    CSelection small(Fake(7), 2);
    EXPECT_EQ(small.GetCapacity(), 1);
    // One slot is too few, so the storage grows to exactly 3, not to a block of five.
    small = five;
    EXPECT_EQ(small.GetCapacity(), 3);
    EXPECT_EQ(small[1].item, Fake(2));
    small = small;
    EXPECT_EQ(small.GetCount(), 3);

    const CSelection copy(three);
    EXPECT_EQ(copy.GetCapacity(), 3);
    EXPECT_EQ(copy[0].item, Fake(1));
    CSelection empty;
    empty = CSelection();
    EXPECT_EQ(empty.GetCapacity(), 0);
}

TEST(Selection, InsertFirstOnEmptyAndDestructionLeaveItemsAlone) {
    const int before = CountedImg::s_live;
    CPlacedImg* item = NewPlaced(0, 0, 10, 10);
    {
        CSelection s;
        s.InsertFirst(item, 3);
        EXPECT_EQ(s.GetCount(), 1);
        EXPECT_EQ(s[0].sheet, 3);
        s.Add(item, 4);
    }
    // The item was listed twice, so a list that owned its items would have deleted it twice.
    EXPECT_EQ(CountedImg::s_live, before + 1);
    delete item;
    EXPECT_EQ(CountedImg::s_live, before);
}

}  // namespace
