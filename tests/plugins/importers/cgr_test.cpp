// RdCgr: colour-grid pages in the colour book's text form, drawn as Lab patches.
#include "tests/plugins/importers/importer_test_util.h"

#include "tests/support/temp_dir.h"

#include <cstdio>
#include <string>

namespace {

// Page writes a colour-grid page as text from a list of patches, and the tests open it with the
// RdCgr library and look at single pixels of the drawn result. Patches are 40 pixels square with 4
// pixels of paper around each, so patch (x, y) starts at 4 + x * 44, 4 + y * 44, and both
// constants must match the importer's layout. The damaged pages are made by editing the text of a
// good one, which ties those edits to the exact wording Page produces.
constexpr int kPatch = 40, kGap = 4;

// Encoded byte values, with 128 as neutral a and b. They are plain ints so that a test can also
// write one that does not fit a byte.
struct Patch {
    int L, a, b;
};

// A page as the colour book writes it.
std::string Page(const char* title, int columns, int rows, const std::vector<Patch>& patches) {
    char line[200];
    std::string out = "CGDS\nVersion= 2\n";
    out += std::string(title) + "\n";
    out += "idCgrResource= 0\n";
    // nCountX receives the number of rows and nCountY the number of columns: a page of three
    // columns and two rows says nCountX= 2, nCountY= 3. Swapping them would transpose the page.
    std::snprintf(line, sizeof line, "nCount= %d\nnCountX= %d\nnCountY= %d\n", columns * rows, rows, columns);
    out += line;
    out += "nCountBase= 0\nnCountFine= 0\nnPrimCols= 3\nnPhotometric= 1\n";
    for (const Patch& p : patches) {
        // The patch values go into the PrimCols part, and the three R= numbers stay zero. One line
        // is written per patch, whatever the counts above say.
        std::snprintf(line, sizeof line, "R=   %d   %d   %d    PrimCols=   %d    %d    %d\n", 0, 0, 0, p.L, p.a, p.b);
        out += line;
    }
    return out;
}

// The colour book's 4 x 4 grey page: L = 17 * ((4 - x) * 4 - y - 1).
std::vector<Patch> GreyPage() {
    std::vector<Patch> p;
    // Patches are listed row by row. L falls by 68 along a row and by 17 down a column, from 17 *
    // 15 = 255 at the top left to 0 at the bottom right, so a transposed drawing would show.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.push_back({17 * ((4 - x) * 4 - y - 1), 128, 128});
    return p;
}

// Three bytes per pixel. Callers stay between OpenBits and CloseBits and keep x and y inside the
// bitmap, as nothing is checked here.
const BYTE* Pixel(CImpLibBitim& bitmap, int x, int y) { return bitmap.GetRowAddress(y) + size_t(x) * 3; }

TEST(ColourGridImporter, DrawsEveryPatchInLabOnWhitePaper) {
    TempDir dir;
    const std::string path = dir.file("_G.gds");
    WriteWholeFile(path, Page("Gray", 4, 4, GreyPage()));
    auto lib = LoadImporter("RdCgr.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    EXPECT_EQ(bitmap.GetColorModel(), 6);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
    EXPECT_EQ(bitmap.GetWidth(), 4 * (kPatch + kGap) + kGap);
    EXPECT_EQ(bitmap.GetHeight(), 4 * (kPatch + kGap) + kGap);
    EXPECT_GT(bitmap.GetResolution(), 0.0);
    EXPECT_NE(bitmap.GetDescription().Find("grey"), -1) << bitmap.GetDescription().c_str();
    ASSERT_TRUE(bitmap.OpenBits());
    const std::vector<Patch> patches = GreyPage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Patch& p = patches[size_t(y) * 4 + x];
            // The first and last pixel of the patch catch one that is shifted or a pixel too
            // small.
            for (int corner : {0, kPatch - 1}) {
                const BYTE* px = Pixel(bitmap, kGap + x * (kPatch + kGap) + corner, kGap + y * (kPatch + kGap) + corner);
                EXPECT_EQ(px[0], p.L) << x << "," << y;
                EXPECT_EQ(px[1], 128);
            }
        }
    // The first patch is white, the last black; paper between the patches.
    EXPECT_EQ(Pixel(bitmap, kGap, kGap)[0], 255);
    EXPECT_EQ(Pixel(bitmap, bitmap.GetWidth() - kGap - 1, bitmap.GetHeight() - kGap - 1)[0], 0);
    // The page corner, the first column right of the first patch (x = 44), and the gap below it (y
    // = 45).
    for (auto [x, y] : {std::pair{0, 0}, {kGap + kPatch, kGap + 5}, {kGap + 5, kGap + kPatch + 1}}) {
        const BYTE* px = Pixel(bitmap, x, y);
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], 128);
        EXPECT_EQ(px[2], 128);
    }
    bitmap.CloseBits();
}

TEST(ColourGridImporter, RowsAndColumnsOfAHuePage) {
    // Three columns, two rows: the patch lines run along each row.
    std::vector<Patch> p = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
    TempDir dir;
    const std::string path = dir.file("_H330.gds");
    WriteWholeFile(path, Page("Hue 330", 3, 2, p));
    auto lib = LoadImporter("RdCgr.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    EXPECT_EQ(bitmap.GetWidth(), 3 * (kPatch + kGap) + kGap);
    EXPECT_EQ(bitmap.GetHeight(), 2 * (kPatch + kGap) + kGap);
    EXPECT_NE(bitmap.GetDescription().Find("hue 330"), -1) << bitmap.GetDescription().c_str();
    ASSERT_TRUE(bitmap.OpenBits());
    // Column 2 of row 1 is patch 1 * 3 + 2 = 5, which is {16, 17, 18}.
    const BYTE* last = Pixel(bitmap, kGap + 2 * (kPatch + kGap), kGap + (kPatch + kGap));
    EXPECT_EQ(last[0], 16);
    EXPECT_EQ(last[2], 18);
    const BYTE* third = Pixel(bitmap, kGap + 2 * (kPatch + kGap), kGap);
    EXPECT_EQ(third[0], 7);
    bitmap.CloseBits();
}

TEST(ColourGridImporter, RefusesDamagedPages) {
    TempDir dir;
    auto lib = LoadImporter("RdCgr.dll");
    const std::string path = dir.file("bad.gds");
    std::string missingPatch = Page("Gray", 4, 4, GreyPage());
    // Cuts the text at the last patch line, leaving 15 patches under a count of 16.
    missingPatch.resize(missingPatch.rfind("R="));
    std::vector<Patch> outOfRange = GreyPage();
    outOfRange[3].L = 300;
    std::string wrongCount = Page("Gray", 4, 4, GreyPage());
    // The replacement has the same ten characters but for the last digit, so only the count stops
    // matching the 4 x 4 grid.
    wrongCount.replace(wrongCount.find("nCount= 16"), 10, "nCount= 15");
    struct Case {
        const char* name;
        std::string text;
        int error;
    } cases[] = {{"not a grid", "Hello", IMP_ERR_OPEN},
                 {"a patch missing", missingPatch, IMP_ERR_READ},
                 {"value out of range", Page("Gray", 4, 4, outOfRange), IMP_ERR_READ},
                 {"count and grid disagree", wrongCount, IMP_ERR_READ},
                 {"not three colour values", Page("Gray", 1, 1, {{1, 2, 3}}).replace(Page("Gray", 1, 1, {{1, 2, 3}}).find("nPrimCols= 3"), 12, "nPrimCols= 4"),
                  IMP_ERR_UNSUPPORTED}};
    for (const Case& c : cases) {
        WriteWholeFile(path, c.text);
        CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
        EXPECT_FALSE(bitmap.IsValid()) << c.name;
        EXPECT_EQ(bitmap.GetErrorCode(), c.error) << c.name;
    }
}

}  // namespace
