/*
 * Checks images made from parameters instead of a bitmap: patches of one ink, cut marks and text.
 * They are rendered through BeginRender, GetRenderRow and EndRender and give one byte per pixel,
 * with 255 for ink. Images that lack an area, a known ink or any text report themselves invalid.
 * The checks on glyphs use loose limits, because exact shapes and widths depend on the font.
 */
#include "engine/generated_img.h"
#include "engine/text_img.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GeneratedImg, InkPatchesPrintOnTheirSingleInk) {
    struct Case { int ink; int model; int valid; };
    // An ink number outside 0 to 3 still reports black as its model, so the model alone does not
    // tell whether the patch can be used; IsValid does.
    const Case cases[] = {{0, IMG_MODEL_BLACK, 1}, {1, IMG_MODEL_CYAN, 1}, {2, IMG_MODEL_MAGENTA, 1},
                          {3, IMG_MODEL_YELLOW, 1}, {4, IMG_MODEL_BLACK, 0}, {-1, IMG_MODEL_BLACK, 0}};
    for (const Case& c : cases) {
        CInkPatchImg patch(CSize(5, 3), c.ink, 255);
        EXPECT_EQ(patch.GetColorModel(), c.model) << c.ink;
        EXPECT_EQ(patch.IsValid(), c.valid) << c.ink;
        EXPECT_EQ(patch.GetChannelCount(), 1);
        // BeginRender follows validity, and the rows are read just when it succeeded.
        ASSERT_EQ(patch.BeginRender(nullptr, 0), c.valid) << c.ink;
        if (c.valid) {
            for (int row = 0; row < 3; ++row) {
                const BYTE* r = patch.GetRenderRow(row);
                ASSERT_NE(r, nullptr);
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(r[x], 255);
            }
            // Rows count from 0, so 3 is the first one past the end and gives null instead of a
            // repeated row.
            EXPECT_EQ(patch.GetRenderRow(3), nullptr);
        }
        patch.EndRender();
    }
}

TEST(GeneratedImg, FixedSizeNoCropNoRotation) {
    CCutMarkImg mark(CSize(4, 24));
    EXPECT_EQ(mark.GetColorModel(), IMG_MODEL_BLACK);
    EXPECT_EQ(mark.CloneCropped(CRect(0, 0, 2, 2)), nullptr);
    // Resizing and turning are accepted but change nothing: the mark keeps the 4 x 24 it was built
    // with.
    mark.SetSize(100, 100, 1);
    mark.SetRotation(90);
    CSize size, source;
    mark.GetSize(&size);
    mark.GetSourceSize(&source);
    EXPECT_EQ(size, CSize(4, 24));
    EXPECT_EQ(source, CSize(4, 24));
    EXPECT_EQ(mark.GetRotation(), 0);
    EXPECT_EQ(mark.GetSourceName(), CString());
    auto clone = mark.Clone();
    ASSERT_TRUE(clone->BeginRender(nullptr, 0));
    // Asks for the last pixel of the last row at once, without fetching the 23 rows before it.
    EXPECT_EQ(clone->GetRenderRow(23)[3], 255);
    clone->EndRender();
    // An image without area renders nothing.
    CCutMarkImg empty(CSize(-3, 5));
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.BeginRender(nullptr, 0), 0);
}

// The rows of a rendered text image.
std::vector<std::vector<BYTE>> Render(CTextImg& img) {
    CSize size;
    img.GetSize(&size);
    std::vector<std::vector<BYTE>> rows;
    if (!img.BeginRender(nullptr, 0))
        return rows;
    for (int y = 0; y < size.cy; ++y) {
        const BYTE* r = img.GetRenderRow(y);
        // A text image has one channel, so the width in pixels is also the row length in bytes.
        rows.emplace_back(r, r + size.cx);
    }
    img.EndRender();
    return rows;
}

int InkCount(const std::vector<std::vector<BYTE>>& rows) {
    int n = 0;
    for (const auto& row : rows)
        for (BYTE b : row) {
            // Text is drawn without intermediate tones. The check sits in the counting, so each
            // test that counts ink also makes sure of that.
            EXPECT_TRUE(b == 0 || b == 255);
            n += b == 255;
        }
    return n;
}

TEST(TextImg, DrawsGlyphsOnAClearBackground) {
    const CString text("HI");
    const CTextFont font("DejaVu Sans", 0);
    // The last argument limits the width in pixels, and 0 means no limit.
    CTextImg img(&text, &font, 40, 0);
    CSize size;
    img.GetSize(&size);
    EXPECT_EQ(size.cy, 40);  // the cell height
    EXPECT_GT(size.cx, 30);
    EXPECT_LT(size.cx, 80);
    EXPECT_EQ(img.GetColorModel(), IMG_MODEL_BLACK);
    const auto rows = Render(img);
    ASSERT_EQ(int(rows.size()), 40);
    const int ink = InkCount(rows);
    EXPECT_GT(ink, 100);
    // Ink on less than half of the area also rules out a picture drawn inverted.
    EXPECT_LT(ink, size.cx * size.cy / 2);
    // The left stem of the H: a column of ink in the middle rows; the top row (above the capitals) and
    // the bottom row (the descent) are background.
    int stemRows = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[size_t(y)][size_t(x)] == 255) {
                // Leaving the inner loop after the first hit counts a row once, so 20 means that
                // each of the rows 10 to 29 has ink in its first eight columns.
                ++stemRows;
                break;
            }
    EXPECT_EQ(stemRows, 20);
    for (BYTE b : rows.front())
        EXPECT_EQ(b, 0);
    for (BYTE b : rows.back())
        EXPECT_EQ(b, 0);
}

TEST(TextImg, TextWiderThanTheLimitIsCutAtTheRight) {
    const CString text("Poster 2026.tif");
    const CTextFont font("DejaVu Sans", 0);
    CTextImg whole(&text, &font, 30, 0);
    CTextImg cut(&text, &font, 30, 50);
    CSize wholeSize, cutSize;
    whole.GetSize(&wholeSize);
    cut.GetSize(&cutSize);
    ASSERT_GT(wholeSize.cx, 50);
    // The limit clips the width to 50 and leaves the height alone.
    EXPECT_EQ(cutSize, CSize(50, wholeSize.cy));
    const auto full = Render(whole), left = Render(cut);
    ASSERT_EQ(left.size(), full.size());
    for (size_t y = 0; y < left.size(); ++y)
        EXPECT_EQ(left[y], std::vector<BYTE>(full[y].begin(), full[y].begin() + 50)) << y;
    // A wider limit does not widen the image.
    CTextImg wide(&text, &font, 30, 5000);
    CSize wideSize;
    wide.GetSize(&wideSize);
    EXPECT_EQ(wideSize, wholeSize);
}

TEST(TextImg, NegativeLimitAndEmptyTextGiveNoImage) {
    const CString text("abc"), empty;
    const CTextFont font;
    // A negative limit is not the same as 0: it leaves no room at all and makes the image invalid.
    CTextImg negative(&text, &font, 30, -10);
    EXPECT_FALSE(negative.IsValid());
    EXPECT_EQ(negative.BeginRender(nullptr, 0), 0);
    CTextImg none(&empty, &font, 30, 0);
    EXPECT_FALSE(none.IsValid());
    // Copying an invalid image is allowed and gives another invalid one.
    CTextImg copy(negative);
    EXPECT_FALSE(copy.IsValid());
}

TEST(TextImg, UnknownFaceFallsBackAndNonAsciiTextRenders) {
    const CString text("Größe");
    const CTextFont font("No Such Face Anywhere", 0);
    CTextImg img(&text, &font, 24, 0);
    ASSERT_TRUE(img.IsValid());
    // A low threshold, since the glyphs come from whichever face replaces the unknown one.
    EXPECT_GT(InkCount(Render(img)), 20);
}

}  // namespace
