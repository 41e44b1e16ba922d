/*
 * Checks the linked list and the growing array through their public calls. Two helpers read a list
 * from either end into vectors, so one comparison covers the order and the links in that
 * direction. Fixed scenarios come first, then thousands of random edits run side by side with
 * std::list, and the last test covers misuse, which must end the process with a given message.
 */
#include "platform/base/array.h"
#include "platform/base/list.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <vector>

namespace {

// GetNext returns the element at pos and moves pos on, so pos turns null after the tail; an empty
// list gives an empty vector.
template <class T>
std::vector<T> Forward(const CList<T>& list) {
    std::vector<T> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
    return out;
}

// Follows the links the other way: a wrong back link shows up here even when Forward is right.
template <class T>
std::vector<T> Backward(const CList<T>& list) {
    std::vector<T> out;
    for (POSITION pos = list.GetTailPosition(); pos;) out.push_back(list.GetPrev(pos));
    return out;
}

}  // namespace

TEST(CList, PositionsSurviveChangesElsewhere) {
    CStringList list;
    POSITION a = list.AddTail("a");
    POSITION c = list.AddTail("c");
    POSITION b = list.InsertBefore(c, "b");
    POSITION d = list.InsertAfter(c, "d");
    list.AddHead("head");
    list.InsertAfter(nullptr, "tail");   // null: at the tail
    list.InsertBefore(nullptr, "first");  // null: at the head
    EXPECT_EQ(Forward(list), (std::vector<CString>{"first", "head", "a", "b", "c", "d", "tail"}));

    // Removing c must leave a, b and d usable: a POSITION lives as long as its own element,
    // whatever happens around it.
    list.RemoveAt(c);
    EXPECT_EQ(list.RemoveHead(), "first");
    EXPECT_EQ(list.RemoveTail(), "tail");
    EXPECT_EQ(list.GetAt(a), "a");
    EXPECT_EQ(list.GetAt(b), "b");
    EXPECT_EQ(list.GetAt(d), "d");
    list.SetAt(b, "B");
    POSITION walk = b;
    EXPECT_EQ(list.GetNext(walk), "B");
    EXPECT_EQ(walk, d);  // c is gone: b's neighbour is now d
    EXPECT_EQ(Backward(list), (std::vector<CString>{"d", "B", "a", "head"}));
    EXPECT_EQ(list.GetHead(), "head");
    EXPECT_EQ(list.GetTail(), "d");
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(CList, FindFindIndexAndCopies) {
    CStringList list(10);
    for (const char* s : {"Cyan", "Black", "Cyan", "Gelb"}) list.AddTail(s);
    POSITION first = list.Find("Cyan");
    // The search begins after the given position, not at it; starting at it would return the first
    // Cyan again.
    POSITION second = list.Find("Cyan", first);
    EXPECT_EQ(first, list.FindIndex(0));
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find("Cyan", second), nullptr);
    EXPECT_EQ(list.Find("Schwarz"), nullptr);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    CStringList copy(list);
    copy.SetAt(copy.GetHeadPosition(), "Magenta");
    EXPECT_EQ(list.GetHead(), "Cyan");  // copies are deep
    // The source grows while it is being read here, so an append that simply ran to the end of the
    // source would never finish.
    list.AddTail(&list);                 // adding a list to itself doubles it
    EXPECT_EQ(list.GetCount(), 8);
    list.AddHead(&copy);
    // Adding copy's elements one by one at the head would reverse them and put Gelb in front.
    EXPECT_EQ(Forward(list).front(), "Magenta");
    EXPECT_EQ(list.GetCount(), 12);

    CStringList moved(std::move(list));
    EXPECT_EQ(moved.GetCount(), 12);
    moved.RemoveAll();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.GetHeadPosition(), nullptr);
    EXPECT_EQ(moved.GetTailPosition(), nullptr);
    int count = 0;
    for (const CString& s : copy) count += s.GetLength() > 0;
    EXPECT_EQ(count, 4);
}

// Random operations against std::list, keeping a handle to every element: the links, the count and
// every held position must agree after each step.
TEST(CList, AgreesWithAModelUnderRandomEdits) {
    CList<int> list;
    std::list<int> model;
    // The same element in both containers. A std::list iterator stays valid until its own element
    // is erased, which is just what is asked of a POSITION.
    struct Held {
        POSITION pos;
        std::list<int>::iterator it;
    };
    std::vector<Held> held;
    // The fixed seed repeats the same edits on every run, so a failure comes back at the same
    // step.
    std::mt19937 rng(7);
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        int op = int(rng() % 7);
        // With nothing held only the two adds can run, since the other cases index held with pick.
        if (held.empty()) op = op % 2;
        size_t pick = held.empty() ? 0 : rng() % held.size();
        switch (op) {
        case 0: held.push_back({list.AddHead(next), model.insert(model.begin(), next)}); break;
        case 1: held.push_back({list.AddTail(next), model.insert(model.end(), next)}); break;
        case 2:
            held.push_back({list.InsertBefore(held[pick].pos, next), model.insert(held[pick].it, next)});
            break;
        case 3:
            // std::list can only insert before an iterator, so inserting after an element means
            // inserting before its successor, which is end() for the last one.
            held.push_back(
                {list.InsertAfter(held[pick].pos, next), model.insert(std::next(held[pick].it), next)});
            break;
        case 4:
        case 5:
            list.RemoveAt(held[pick].pos);
            model.erase(held[pick].it);
            // The handle must go with its element, or a later step would pick a POSITION that no
            // longer exists.
            held.erase(held.begin() + long(pick));
            break;
        case 6: list.SetAt(held[pick].pos, -next); *held[pick].it = -next; break;
        }
        ++next;
        ASSERT_EQ(list.GetCount(), int(model.size()));
        for (const Held& h : held) ASSERT_EQ(list.GetAt(h.pos), *h.it);
    }
    // The checks inside the loop look up single elements by handle; the order in both directions
    // is compared only here.
    EXPECT_EQ(Forward(list), std::vector<int>(model.begin(), model.end()));
    EXPECT_EQ(Backward(list), std::vector<int>(model.rbegin(), model.rend()));
}

TEST(CArray, GrowsInsertsAndRemovesLikeTheFramework) {
    CStringArray names;
    EXPECT_EQ(names.Add("Cyan"), 0);
    EXPECT_EQ(names.Add("Yellow"), 1);
    names.InsertAt(1, "Magenta");
    // The size is 3 here, so slots 3 and 4 are filled with empty strings and the size becomes 6.
    names.InsertAt(5, "Black");  // past the end: grows first
    EXPECT_EQ(names.GetSize(), 6);
    EXPECT_EQ(names[4], "");
    EXPECT_EQ(names.GetAt(5), "Black");
    names.RemoveAt(3, 2);
    EXPECT_EQ(names.GetUpperBound(), 3);
    EXPECT_EQ(names[3], "Black");
    names.SetAtGrow(6, "Orange");
    EXPECT_EQ(names.GetSize(), 7);
    // Append returns the index of the first added element, which is the old size 7. Source and
    // target are the same array, so growing must not lose the elements still to be copied.
    EXPECT_EQ(names.Append(names), 7);
    EXPECT_EQ(names.GetSize(), 14);
    EXPECT_EQ(names[13], "Orange");

    CPtrArray slots;
    slots.SetSize(3);
    EXPECT_EQ(slots[2], nullptr);
    slots.SetSize(1);
    EXPECT_EQ(slots.GetSize(), 1);
}

class ContainerDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ContainerDeathTest, MisuseStopsInsteadOfCorrupting) {
    CStringList empty;
    EXPECT_DEATH(empty.GetHead(), "head of an empty list");
    EXPECT_DEATH(empty.RemoveTail(), "tail of an empty list");
    EXPECT_DEATH(empty.RemoveAt(nullptr), "null POSITION");
    CStringArray array;
    array.Add("x");
    EXPECT_DEATH(array.GetAt(1), "index 1 outside");
    // The start index 0 is valid, but removing 2 elements runs past the size of 1: the whole range
    // must fit.
    EXPECT_DEATH(array.RemoveAt(0, 2), "outside");
}
