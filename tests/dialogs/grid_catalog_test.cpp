// The colour-grid catalogue over a small bundle of its own: list A before list B, the group tables,
// the part counts, a chart without parameter block, the grid scale, and the reports of a missing
// importer and of missing patch data.
#include "dialogs/grid_catalog.h"

#include <gtest/gtest.h>

#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/image/imp_lib.h"
#include "tests/dialogs/grid_catalog_fixture.h"

namespace {

TEST_F(GridCatalogTest, ListsListAThenListBWithTheirTexts) {
    CGridCatalog catalog(m_settings);
    ASSERT_EQ(catalog.GetCount(), 4);
    const unsigned ids[] = {600, 601, 602, 610};
    const int listA[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(catalog.GetEntry(i)->chartId, ids[i]);
        EXPECT_EQ(catalog.GetEntry(i)->listA, listA[i]);
        EXPECT_EQ(catalog.GetEntry(i)->resolution, 100.0);
    }
    EXPECT_EQ(catalog.GetShortName(1).str(), "Beta é");
    EXPECT_EQ(catalog.GetText(0, 1).str(), "Alpha chart");
    EXPECT_EQ(catalog.GetText(0, 0).str(), "Alpha description");
    EXPECT_EQ(catalog.GetShortName(2).str(), "");
    EXPECT_EQ(catalog.FindByShortName("Beta é"), 1);
    EXPECT_EQ(catalog.FindByShortName("beta é"), -1);
    EXPECT_EQ(catalog.FindByShortName("Gamma"), 3);
    EXPECT_EQ(catalog.FindByShortName(""), 2);  // the chart without block has an empty name
    EXPECT_TRUE(m_messages.Asked().empty());
}

TEST_F(GridCatalogTest, GroupsAndSubGroupsFollowTheTables) {
    CGridCatalog catalog(m_settings);
    // Group kinds 1, 6, 0 (no block), 9; sub-group kinds 1, 5, 0, 6.
    const int group[] = {0, 1, 0, 2};
    const int sub[] = {0, 1, 99, 2};  // 99: in none
    for (int i = 0; i < 4; ++i)
        for (int g = -1; g < 6; ++g) {
            EXPECT_EQ(catalog.IsInGroup(i, g) != 0, g == group[i]) << i << " " << g;
            EXPECT_EQ(catalog.IsInSubGroup(i, g) != 0, g == sub[i]) << i << " " << g;
        }
    // The iterator lists nothing of the chart without block, whatever the group.
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 3; ++s) {
            CGridCatalogIter iter(catalog, g, s);
            for (int index; iter.Next(&index);) EXPECT_NE(index, 2);
        }
    CGridCatalogIter iter(catalog, 1, 1);
    int index = -1;
    EXPECT_TRUE(iter.Next(&index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(iter.Next(&index));
}

TEST_F(GridCatalogTest, PartCountsByModeAndSplitCount) {
    CGridCatalog catalog(m_settings);
    struct Case {
        int index, mode, parts, size;
    } cases[] = {
        {0, 0, 1, 0}, {1, 0, 3, 6},   // N = 12, 13 in mode 0
        {0, 2, 1, 0}, {1, 2, 2, 6},   // mode 2: (N - 1) / 2 = 5, 6
        {1, 3, 1, 0}, {3, 3, 2, 24},  // mode 3: N = 13, 25
        {3, 0, 5, 6}, {2, 0, 1, 0},   // N = 25 in mode 0; no block
        {3, 1, 1, 0},                 // no such mode
    };
    for (const Case& c : cases) {
        int size = -1;
        EXPECT_EQ(catalog.GetPartCount(c.index, c.mode, &size), c.parts) << c.index << " mode " << c.mode;
        EXPECT_EQ(size, c.size) << c.index << " mode " << c.mode;
    }
}

TEST_F(GridCatalogTest, ImagesAtTheirNaturalSizeAndTheGridScaleOnlyInModeZero) {
    CGridCatalog catalog(m_settings);
    ASSERT_TRUE(catalog.GetImporter()->IsLoaded());
    // Three patches of 40 pixels with 4 of paper around each: 136 pixels at 100 per inch.
    const int natural = int(136 / 100.0 * m_settings.GetUnitTable()->GetResolution());
    struct Case {
        const char* scale;
        int mode;
        int width;
    } cases[] = {
        {"1.0", 0, natural}, {"0.5", 0, int(136 / 100.0 * m_settings.GetUnitTable()->GetResolution() * 0.5)},
        {"0", 0, natural},   {"none", 0, natural},
        {"0.5", 2, -1},      {"0.5", 3, -1},
    };
    for (const Case& c : cases) {
        m_user.PutString(IniUnivGridScale, c.scale);
        std::unique_ptr<CPlacedImg> placed = catalog.CreateGridImage(0, nullptr, c.mode, 0, 0);
        ASSERT_TRUE(placed) << c.scale << " " << c.mode;
        CSize size = placed->GetImageSize();
        if (c.width >= 0) {
            EXPECT_EQ(size.cx, c.width) << c.scale;
        } else {
            // Modes 2 and 3 lay the chart out otherwise, but never scale it.
            CSize source;
            placed->GetImage()->GetCroppedSize(&source);
            EXPECT_EQ(size.cx, int(source.cx / 100.0 * m_settings.GetUnitTable()->GetResolution())) << c.mode;
        }
        EXPECT_GT(size.cy, 0);
    }
    EXPECT_TRUE(m_messages.Asked().empty());
}

TEST_F(GridCatalogTest, MissingPatchDataIsReportedAndGivesNoImage) {
    CGridCatalog catalog(m_settings);
    EXPECT_FALSE(catalog.CreateGridImage(3, nullptr, 0, 6, 0));
    ASSERT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_EQ(m_messages.Asked()[0].helpId, 16394u);
}

TEST_F(GridCatalogTest, AMissingImporterIsReportedOnceAndTheListStays) {
    {
        CGridCatalog catalog(m_settings, "RdNoSuchImporter.dll");
        EXPECT_EQ(catalog.GetCount(), 4);
        EXPECT_EQ(m_messages.AskedCount(), 1u);
        EXPECT_FALSE(catalog.CreateGridImage(0, nullptr, 0, 0, 0));
    }
    ASSERT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_NE(m_messages.Asked()[0].text.Find(LoadResString(16442).c_str()), -1) << m_messages.Asked()[0].text.c_str();
}

TEST_F(GridCatalogTest, NoCountResourcesGiveAnEmptyCatalogue) {
    AfxGetResourceChain() = CResourceChain();
    CGridCatalog catalog(m_settings);
    EXPECT_EQ(catalog.GetCount(), 0);
    EXPECT_EQ(catalog.FindByShortName("Alpha"), -1);
}

}  // namespace

namespace {

// The program's own catalogue: every group has a listed chart, the fine chart prints in parts, and every
// part of every chart in every layout makes an image.
TEST_F(GridCatalogTest, TheBuiltInChartsCoverEveryGroupAndPrintInParts) {
    AfxGetResourceChain() = CResourceChain();
    CString error;
    ASSERT_TRUE(AfxGetResourceChain().AddFile(ProgramBundlePath("qvui7"), &error)) << error.c_str();
    CGridCatalog catalog(m_settings);
    ASSERT_EQ(catalog.GetCount(), 5);
    for (int group = 0; group < 5; ++group) {
        int listed = 0;
        for (int sub = 0; sub < 3; ++sub) {
            CGridCatalogIter iter(catalog, group, sub);
            for (int index; iter.Next(&index);) ++listed;
        }
        EXPECT_EQ(listed, 1) << group;
    }
    int size = 0;
    const int fine = catalog.FindByShortName("Printer CMYK 9x9x9");
    ASSERT_GE(fine, 0);
    EXPECT_EQ(catalog.GetPartCount(fine, 0, &size), 5);
    EXPECT_EQ(catalog.GetPartCount(fine, 3, &size), 2);
    EXPECT_EQ(catalog.GetPartCount(fine, 2, &size), 3);
    for (int i = 0; i < catalog.GetCount(); ++i) {
        EXPECT_FALSE(catalog.GetText(i, 1).IsEmpty()) << i;
        EXPECT_FALSE(catalog.GetText(i, 0).IsEmpty()) << i;
        for (int mode : {0, 2, 3}) {
            const int parts = catalog.GetPartCount(i, mode, &size);
            for (int part = 0; part < parts; ++part)
                EXPECT_TRUE(catalog.CreateGridImage(i, nullptr, mode, size, part)) << i << " " << mode << " " << part;
        }
    }
    EXPECT_TRUE(m_messages.Asked().empty());
}

}  // namespace
