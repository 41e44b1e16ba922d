/*
 * Checks how a chart text is parsed into patches, refused, stored and named. The descriptions are
 * built from literal texts and then queried for kinds, coordinates and ink values. A refused text
 * must leave an empty description with an error, and a failed load must leave the earlier chart in
 * place.
 */
#include "platform/measure/grid_desc.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// Two single patches and a fine grid of 3 x 3 x 3 = 27 make 29, the product of rows and columns.
// The id is above the signed 32-bit range, so it must be read as unsigned.
const char* const kChart =
    "# a test chart\n"
    "CGR1\n"
    "id 4000000000\n"
    "rows 1\n"
    "columns 29\n"
    "channels 4\n"
    "steps 3\n"
    "P 0 2 1 0   0 128 255 0\n"
    "P 2 1000 5 6   1 2 3 4\n"
    "F 3   # 27 fine patches\n";

TEST(GridDesc, ReadsTheChartAndLaysTheFineGridLast) {
    const CGridDesc1 desc(kChart);
    ASSERT_TRUE(desc.IsValid()) << desc.GetError().c_str();
    EXPECT_EQ(desc.GetId(), 4000000000u);
    EXPECT_EQ(desc.GetPatchCount(), 29);
    EXPECT_EQ(desc.GetRows() * desc.GetColumns(), 29);
    // Kind 0 takes its steps from the "steps" line and kind 1 from the F line; kind 2 has none,
    // which is why its coordinate of 1000 is accepted.
    EXPECT_EQ(desc.GetSteps(0), 3);
    EXPECT_EQ(desc.GetSteps(1), 3);
    EXPECT_EQ(desc.GetSteps(2), 0);
    EXPECT_EQ(desc.GetPatchKind(1), 2);
    WORD coords[3];
    desc.GetPatchCoords(1, coords);
    EXPECT_EQ(coords[0], 1000);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                const int index = desc.FineIndex(i, j, k);
                // The fine grid is laid backwards from the end of the chart. Coordinates 0, 0, 0
                // give 28, the last patch; 2, 2, 2 give 29 - 3 * 8 - 2 - 1 = 2, the first one
                // after the two single patches.
                ASSERT_EQ(index, 29 - 3 * (j + i * 3) - k - 1);
                ASSERT_EQ(desc.GetPatchKind(index), 1);
                desc.GetPatchCoords(index, coords);
                EXPECT_EQ(coords[0], i);
                EXPECT_EQ(coords[2], k);
            }
    EXPECT_EQ(desc.FineIndex(3, 0, 0), -1);
    EXPECT_EQ(desc.FineIndex(0, -1, 0), -1);
    WORD values[4];
    ASSERT_TRUE(desc.GetValue(0, 1, values));
    EXPECT_EQ(values[3], 4);
    // Of three steps, 0 is full ink, 1 is half, 127.5 rounded up to 128, and 2 is no ink. The
    // black channel stays 0.
    ASSERT_TRUE(desc.GetFineValue(0, 1, 2, values));  // coordinate 0 is full ink
    EXPECT_EQ(values[0], 255);
    EXPECT_EQ(values[1], 128);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
    EXPECT_FALSE(desc.GetValue(3, 0, values));
}

TEST(GridDesc, RefusesTextsThatAreNoChart) {
    // The cases aim at one rule each. In "fine grid not last" the count is right, 8 + 1 = 9
    // patches for 9 columns, so only the order can be the reason for the refusal.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"no magic", "rows 1\n"},
        {"rows × columns", "CGR1\nrows 2\ncolumns 2\nchannels 3\nP 2 1 1 1 0 0 0\n"},
        {"value above 255", "CGR1\nrows 1\ncolumns 1\nchannels 3\nP 2 1 1 1 0 0 256\n"},
        {"too few values", "CGR1\nrows 1\ncolumns 1\nchannels 3\nP 2 1 1 1 0 0\n"},
        {"kind 0 without steps", "CGR1\nrows 1\ncolumns 1\nchannels 3\nP 0 1 1 1 0 0 0\n"},
        {"coordinate beyond steps", "CGR1\nrows 1\ncolumns 1\nchannels 3\nsteps 2\nP 0 2 0 0 0 0 0\n"},
        {"fine grid not last", "CGR1\nrows 1\ncolumns 9\nchannels 3\nF 2\nP 2 1 1 1 0 0 0\n"},
        {"fine grid of 1", "CGR1\nrows 1\ncolumns 1\nchannels 3\nF 1\n"},
        {"fine grid too large", "CGR1\nrows 1\ncolumns 1\nchannels 3\nF 200\n"},
        {"kind 1 by hand", "CGR1\nrows 1\ncolumns 1\nchannels 3\nsteps 2\nP 1 0 0 0 0 0 0\n"},
        {"unknown keyword", "CGR1\nsize 3\n"},
        {"not a number", "CGR1\nrows 1x\n"},
        {"channels after patches", "CGR1\nrows 1\ncolumns 1\nchannels 3\nP 2 1 1 1 0 0 0\nchannels 4\n"},
    };
    for (const auto& c : cases) {
        const CGridDesc1 desc(c.text);
        EXPECT_FALSE(desc.IsValid()) << c.name;
        EXPECT_EQ(desc.GetPatchCount(), 0) << c.name;
        EXPECT_FALSE(desc.GetError().IsEmpty()) << c.name;
    }
}

TEST(GridDesc, SerialisesAsItsText) {
    const CGridDesc1 desc(kChart);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Serialize both loads and stores and so is not const; the cast is needed to store a const
        // description.
        const_cast<CGridDesc1&>(desc).Serialize(ar);
        ar.Close();
    }
    CMemFile in(file.Data().data(), file.Data().size());
    CArchive ar(&in, CArchive::load);
    CGridDesc1 loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetPatchCount(), 29);
    EXPECT_EQ(loaded.GetText(), desc.GetText());

    CMemFile bad;
    {
        CArchive out(&bad, CArchive::store);
        // Writes a bare string where Serialize would write its text. The loader accepts the form
        // of the archive but must refuse the chart, which lacks columns, channels and patches.
        out << CString("CGR1\nrows 5\n");
        out.Close();
    }
    CMemFile badIn(bad.Data().data(), bad.Data().size());
    CArchive badAr(&badIn, CArchive::load);
    EXPECT_THROW(loaded.Serialize(badAr), CArchiveException);
    // A failed load throws and leaves the object as it was, with the 29 patches of the chart
    // loaded before.
    EXPECT_EQ(loaded.GetPatchCount(), 29);
}

}  // namespace

namespace {

// Blanks around the name are dropped and those inside it are kept. A "#" starts a comment here
// too, and a missing name line gives an empty name without making the chart invalid.
TEST(GridDesc, NameIsTheRestOfItsLine) {
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {{"name  Printer  CMYK 6  \n", "Printer  CMYK 6"}, {"name\n", ""}, {"name # none\n", ""}, {"", ""}};
    for (const Case& c : cases) {
        const std::string text = std::string("CGR1\n") + c.line + "rows 1\ncolumns 1\nchannels 3\nP 2 0 0 0 1 2 3\n";
        const CGridDesc1 desc(text.c_str());
        ASSERT_TRUE(desc.IsValid()) << c.line << desc.GetError().c_str();
        EXPECT_EQ(desc.GetName(), c.name) << c.line;
    }
}

}  // namespace
