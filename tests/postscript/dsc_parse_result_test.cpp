/*
 * Checks the step that follows the reading of a document's comments, in which collected raw values
 * are settled into final ones. Each test fills a CDscParseResult by hand, as a parser would leave
 * it, and then calls Finish, or ResolveBoxes for the boxes alone. Finish can turn a document into
 * an EPS and sorts the resource lists. ResolveBoxes depends on that EPS version, because an EPS
 * keeps its box while other documents are fitted to a page. The page size names it relies on are
 * looked up through FindPageSize.
 */
#include "postscript/dsc_parse_result.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DscParseResult, IllustratorWithoutEpsfHeaderCountsAsEps) {
    CDscParseResult withBox;
    withBox.m_creator = "Adobe Illustrator(TM) 5.0";
    withBox.m_boundingBox.Set(18, 18, 300, 400);
    withBox.Finish();
    // The f suffix matters: 1.2 has no exact binary form, so the double 1.2 is not equal to the
    // float.
    EXPECT_EQ(withBox.m_epsfVersion, 1.2f);
    EXPECT_EQ(withBox.m_boundingBox, CDblRect(18, 18, 300, 400));  // an EPS keeps its origin

    CDscParseResult withoutBox;
    withoutBox.m_creator = "Adobe Illustrator(TM) 5.0";
    withoutBox.Finish();
    // The creator alone is not enough. Without a bounding box the document stays an ordinary one
    // with version 0.
    EXPECT_EQ(withoutBox.m_epsfVersion, 0);

    CDscParseResult other;
    other.m_creator = "adobe illustrator";
    other.m_boundingBox.Set(0, 0, 10, 10);
    other.Finish();
    // The creator is matched in exact letter case, so the lower-case name doesn't count even
    // though a box is present.
    EXPECT_EQ(other.m_epsfVersion, 0);
}

TEST(DscParseResult, MergesNeededSuppliedAndAll) {
    CDscParseResult r;
    r.m_neededFonts = {"Times-Roman", "Helvetica"};
    // A font both needed and supplied is no longer needed, so Times-Roman leaves the needed list
    // and stays in the supplied one.
    r.m_suppliedFonts = {"Times-Roman"};
    r.m_neededProcSets.push_back(CDscResource("P", 1, 0));
    r.m_neededProcSets.push_back(CDscResource("Q", 2, 0));
    r.m_suppliedProcSets.push_back(CDscResource("P", 1, 0));
    // Q is already in the full list before merging. It must not be added again, so with P the list
    // ends at two entries.
    r.m_allProcSets.push_back(CDscResource("Q", 2, 0));
    r.m_neededFiles = {"logo.eps"};
    r.Finish();
    // The full list keeps each name once, with the needed ones in their original order.
    EXPECT_EQ(r.m_allFonts, (CDscStringList{"Times-Roman", "Helvetica"}));
    EXPECT_EQ(r.m_neededFonts, (CDscStringList{"Helvetica"}));
    EXPECT_EQ(r.m_suppliedFonts, (CDscStringList{"Times-Roman"}));
    ASSERT_EQ(r.m_neededProcSets.size(), 1u);
    EXPECT_STREQ(r.m_neededProcSets[0].m_name, "Q");
    EXPECT_EQ(r.m_allProcSets.size(), 2u);
    EXPECT_EQ(r.m_neededFiles, (CDscStringList{"logo.eps"}));
    EXPECT_EQ(r.m_allFiles, (CDscStringList{"logo.eps"}));
}

TEST(DscParseResult, ResolveBoxes) {
    struct Case {
        const char* story;
        std::function<void(CDscParseResult&)> setup;
        // The two boxes are expected separately because a page box that differs from the bounding
        // box does not follow it.
        CDblRect box, page;
    } cases[] = {
        {"media entry gives the box",
         [](CDscParseResult& r) { r.m_media.push_back(CDscMedia{"Plain", 595, 842, 0, "", ""}); },
         {0, 0, 595, 842}, {0, 0, 595, 842}},
        {"one-page header page box",
         [](CDscParseResult& r) { r.m_headerPageBoundingBox.Set(10, 10, 500, 700); r.m_pageCount = 1; },
         {0, 0, 500, 700}, {0, 0, 500, 700}},
        {"two pages do not take the header page box",
         [](CDscParseResult& r) { r.m_headerPageBoundingBox.Set(10, 10, 500, 700); r.m_pageCount = 2; },
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"paper area turned for portrait",
         [](CDscParseResult& r) { r.m_paperArea.Set(0, 0, 842, 595); r.m_orientation = 1; },
         {0, 0, 595, 842}, {0, 0, 595, 842}},
        {"paper area kept for landscape",
         [](CDscParseResult& r) { r.m_paperArea.Set(0, 0, 842, 595); r.m_orientation = 2; },
         {0, 0, 842, 595}, {0, 0, 842, 595}},
        {"EPS keeps its bounding box whatever page size feature it holds",
         [](CDscParseResult& r) {
             r.m_epsfVersion = 3;
             r.m_boundingBox.Set(0, 0, 800, 300);
             r.m_pageBox = r.m_boundingBox;
             // In an EPS this feature is ignored. Applied, it would replace the 800 x 300 artwork
             // box with an A4 page.
             r.m_features["*PageSize"] = "A4";
         },
         {0, 0, 800, 300}, {0, 0, 800, 300}},
        {"page box equal to the box follows it upright and to A4",
         [](CDscParseResult& r) {
             r.m_boundingBox.Set(0, 0, 800, 300);
             // Both boxes being equal is what makes the page box follow. The case further down
             // with a page box of 500 x 500 keeps it while the bounding box still becomes A4.
             r.m_pageBox = r.m_boundingBox;
             r.m_features["*PageSize"] = "A4";
         },
         {0, 0, 595, 842}, {0, 0, 595, 842}},
        {"lower-case page region matches and clears the body page box",
         [](CDscParseResult& r) {
             r.m_boundingBox.Set(0, 0, 100, 100);
             r.m_features["*PageRegion"] = "a4";
             // The oversized body box is there to be dropped: a recognised page size wins, and
             // 2000 x 2000 must not enlarge the result.
             r.m_bodyPageBoundingBox.Set(0, 0, 2000, 2000);
         },
         {0, 0, 595, 842}, {0, 0, 595, 842}},
        {"unknown page size keeps the body page box",
         [](CDscParseResult& r) {
             r.m_boundingBox.Set(0, 0, 100, 100);
             // This name isn't in the table, so the body page box stays in use. The result takes
             // the larger side each way: 200 from the body box and 100 from the bounding box.
             r.m_features["*PageSize"] = "Poster";
             r.m_bodyPageBoundingBox.Set(0, 0, 200, 50);
         },
         {0, 0, 200, 100}, {0, 0, 200, 100}},
        {"page box other than the box stays",
         [](CDscParseResult& r) {
             r.m_boundingBox.Set(0, 0, 800, 300);
             r.m_pageBox.Set(0, 0, 500, 500);
             r.m_features["*PageSize"] = "A4";
         },
         {0, 0, 595, 842}, {0, 0, 500, 500}},
        {"full page moves to the origin",
         [](CDscParseResult& r) { r.m_boundingBox.Set(18, 18, 594, 774); },
         {0, 0, 594, 774}, {0, 0, 594, 774}},
        {"EPS keeps its origin",
         [](CDscParseResult& r) { r.m_epsfVersion = 3; r.m_boundingBox.Set(18, 18, 594, 774); },
         {18, 18, 594, 774}, {18, 18, 594, 774}},
    };
    for (const Case& c : cases) {
        // A new result for each case keeps features and boxes of one from leaking into the next.
        CDscParseResult r;
        c.setup(r);
        r.ResolveBoxes();
        // When a page is moved to the origin, its left and bottom become 0 while right and top
        // stay, so 18 18 594 774 turns into 0 0 594 774 and not into 576 x 756.
        EXPECT_EQ(r.m_boundingBox, c.box) << c.story;
        EXPECT_EQ(r.m_pageBox, c.page) << c.story;
    }
}

TEST(DscParseResult, PageSizeTable) {
    ASSERT_NE(FindPageSize("tabloid"), nullptr);
    EXPECT_EQ(FindPageSize("tabloid")->height, 1224);
    // Landscape forms are entries of their own with the longer side as width, so nothing has to be
    // swapped after the lookup.
    EXPECT_EQ(FindPageSize("A0.landscape")->width, 3370);
    // An empty name must give null and not match the closing entry of the table.
    EXPECT_EQ(FindPageSize(""), nullptr);
    int count = 0;
    while (PageSizeTable[count].width) ++count;
    // The table ends with an entry of width 0, which is not counted. Adding or removing a page
    // size means changing this number.
    EXPECT_EQ(count, 23);
}

}  // namespace
