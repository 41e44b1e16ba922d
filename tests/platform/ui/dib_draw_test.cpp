// Bitmaps made from packed DIBs, and DIBs drawn stretched.
#include "platform/ui/dib_draw.h"

#include "platform/ui/dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 3 x 2 picture: pixel (x, y) is red 10 x + 1, green 20 y + 2, blue 7.
std::vector<BYTE> Picture(bool bottomUp, DWORD sizeImage) {
    CPackedDib dib;
    dib.Create(3, 2, bottomUp);
    std::vector<BYTE> out(dib.Data(), dib.Data() + dib.Size());
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out.data());
    // The caller's value replaces the one in the header, because an uncompressed DIB may carry 0
    // here and the reader must then work out the size itself.
    h->biSizeImage = sizeImage;
    // Three pixels of 3 bytes make 9, rounded up to a multiple of four gives 12; two rows give the
    // 24 passed as biSizeImage.
    const int stride = 12;
    for (int y = 0; y < 2; ++y) {
        // Pixels start after the 40-byte header. Bottom-up, picture row 0 lies at 40 + 12 = 52 and
        // row 1 at 40; top-down it is the reverse.
        BYTE* row = out.data() + 40 + stride * (bottomUp ? 1 - y : y);
        for (int x = 0; x < 3; ++x) {
            // DIB pixels are stored blue, green, red.
            row[3 * x] = 7;
            row[3 * x + 1] = BYTE(20 * y + 2);
            row[3 * x + 2] = BYTE(10 * x + 1);
        }
        std::memset(row + 9, 0xEE, 3);  // padding, never a pixel
    }
    return out;
}

TEST(BitmapFromDib, EveryRowOrderAndBiSizeImageGiveThePicture) {
    struct Case {
        const char* name;
        std::vector<BYTE> dib;
    } cases[] = {{"bottom-up", Picture(true, 24)}, {"biSizeImage 0", Picture(true, 0)}, {"top-down", Picture(false, 24)}};
    for (const Case& c : cases) {
        std::unique_ptr<CBitmap> bitmap = BitmapFromDib(c.dib.data(), c.dib.size());
        ASSERT_NE(bitmap, nullptr) << c.name;
        const QImage& image = *bitmap->GetImage();
        ASSERT_EQ(image.size(), QSize(3, 2)) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixel(x, y), qRgb(10 * x + 1, 20 * y + 2, 7)) << c.name << x << y;
    }
}

TEST(BitmapFromDib, DamagedOrEmptyDibsGiveNone) {
    std::vector<BYTE> dib = Picture(true, 24);
    // One byte short, so the last row is incomplete.
    EXPECT_EQ(BitmapFromDib(dib.data(), dib.size() - 1), nullptr);
    reinterpret_cast<BITMAPINFOHEADER*>(dib.data())->biHeight = 0;
    EXPECT_EQ(BitmapFromDib(dib.data(), 40), nullptr);
    EXPECT_EQ(BitmapFromDib(nullptr, 0), nullptr);
}

TEST(DrawDib, StretchesTheDibOrTheBitmapGivenInstead) {
    std::vector<BYTE> bytes = Picture(true, 24);
    CPackedDib dib;
    ASSERT_TRUE(dib.Assign(bytes.data(), bytes.size()));
    CBitmap target;
    ASSERT_TRUE(target.CreateBitmap(8, 6, 1, 32, nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&target);
    // The rectangle is 6 x 4 and the picture 3 x 2, so each source pixel covers a 2 x 2 block.
    ASSERT_TRUE(DrawDib(&dc, CRect(1, 1, 7, 5), dib, nullptr));
    const QImage& drawn = *target.GetImage();
    EXPECT_EQ(drawn.pixel(1, 1), qRgb(1, 2, 7));
    // Right and bottom edges are exclusive, making (6, 4) the last pixel drawn. It shows source
    // pixel (2, 1): red 10 * 2 + 1 = 21, green 20 * 1 + 2 = 22.
    EXPECT_EQ(drawn.pixel(6, 4), qRgb(21, 22, 7));
    EXPECT_EQ(drawn.pixel(0, 0), qRgb(0, 0, 0)) << "outside the rectangle";

    QImage green(1, 1, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    CBitmap replacement;
    ASSERT_TRUE(replacement.CreateFromImage(green));
    // The DIB is still passed, but the green bitmap must win over it.
    ASSERT_TRUE(DrawDib(&dc, CRect(1, 1, 7, 5), dib, &replacement));
    EXPECT_EQ(drawn.pixel(3, 3), qRgb(0, 255, 0));
    // With an empty DIB and no replacement there is nothing to draw.
    EXPECT_FALSE(DrawDib(&dc, CRect(0, 0, 2, 2), CPackedDib(), nullptr));
}

}  // namespace
