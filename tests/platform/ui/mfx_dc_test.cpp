// Drawing a bitmap through a mask: the background stays where the mask is dark, the bitmap shows
// where it is light, and nothing outside the bitmap's rectangle changes.
#include "platform/ui/mfx_dc.h"

#include <gtest/gtest.h>

namespace {

// The tests paint a tiny picture onto a plain target image through a device context attached to
// it, then read single pixels back. Background, picture and spot have distinct colours, so a pixel
// tells where it came from. The odd spot also reveals a shifted copy.
constexpr QRgb kBackground = 0xFF2040C0u, kPicture = 0xFFC02020u, kSpot = 0xFF10E010u;

QImage Filled(int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A 4 x 3 picture, red with one green spot at (1, 1).
QImage Picture() {
    QImage image = Filled(4, 3, kPicture);
    image.setPixel(1, 1, kSpot);
    return image;
}

// A 4 x 3 mask: columns 0 and 1 white, 2 and 3 black; (3, 0) a light grey, (0, 2) a dark one.
QImage Mask() {
    QImage image = Filled(4, 3, 0xFFFFFFFFu);
    for (int y = 0; y < 3; ++y)
        for (int x = 2; x < 4; ++x) image.setPixel(x, y, 0xFF000000u);
    // The two greys sit on either side of the threshold, each in the opposite half: 128 at (3, 0)
    // counts as light and shows the picture, 127 at (0, 2) counts as dark and keeps the
    // background.
    image.setPixel(3, 0, qRgb(128, 128, 128));
    image.setPixel(0, 2, qRgb(127, 127, 127));
    return image;
}

struct Bitmap : CBitmap {
    explicit Bitmap(const QImage& image) { CreateFromImage(image); }
};

}  // namespace

TEST(MfxDC, TransparentBitmapLeavesTheBackgroundWhereTheMaskIsDark) {
    QImage target = Filled(7, 5, kBackground);
    Bitmap picture{Picture()}, mask{Mask()};
    const QImage pictureBefore = *picture.GetImage();
    CMfxDC dc;
    dc.AttachImage(&target);
    ASSERT_TRUE(dc.DrawTransparentBitmap(2, 1, &picture, &mask));

    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Undoes the drawing offset of (2, 1): target pixel (3, 2) is picture pixel (1, 1),
            // the spot.
            const int px = x - 2, py = y - 1;
            const bool inside = px >= 0 && px < 4 && py >= 0 && py < 3;
            const bool shown = inside && qGray(mask.GetImage()->pixel(px, py)) >= 128;
            const QRgb want = shown ? pictureBefore.pixel(px, py) : kBackground;
            // The top byte is masked off, so only red, green and blue are compared.
            EXPECT_EQ(target.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
        }
    EXPECT_EQ(target.pixel(3, 2) & 0xFFFFFF, kSpot & 0xFFFFFF);
    EXPECT_EQ(*picture.GetImage(), pictureBefore) << "the bitmap itself was changed";
}

TEST(MfxDC, WithoutAFittingMaskTheBitmapIsCopied) {
    // The small mask is entirely black, so applying it would hide pixels; a full copy shows that
    // it was ignored.
    Bitmap picture{Picture()}, small{Filled(2, 2, 0xFF000000u)};
    CBitmap none;
    struct Case {
        const char* name;
        CBitmap* mask;
    } cases[] = {{"no mask", nullptr}, {"empty mask", &none}, {"mask of another size", &small}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage target = Filled(6, 5, kBackground);
        CMfxDC dc;
        dc.AttachImage(&target);
        ASSERT_TRUE(dc.DrawTransparentBitmap(1, 1, &picture, c.mask));
        EXPECT_EQ(target.copy(1, 1, 4, 3), *picture.GetImage());
        EXPECT_EQ(target.pixel(0, 0), kBackground);
        EXPECT_EQ(target.pixel(5, 4), kBackground);
    }
}

TEST(MfxDC, DrawBitmapFollowsTheMappingAndClip) {
    Bitmap picture{Picture()};
    CBitmap none;
    QImage target = Filled(8, 6, kBackground);
    CMfxDC dc;
    dc.AttachImage(&target);
    EXPECT_FALSE(dc.DrawBitmap(0, 0, &none));
    EXPECT_FALSE(dc.DrawTransparentBitmap(0, 0, nullptr, &picture));
    dc.SetViewportOrg(3, 2);
    // The clip is given in logical units, after the origin has moved: it covers target columns 3
    // and 4 and rows 2 to 4. The picture's spot lands at (4, 3), while its third column, at 5, is
    // cut off.
    dc.IntersectClipRect(0, 0, 2, 3);
    ASSERT_TRUE(dc.DrawBitmap(0, 0, &picture));
    EXPECT_EQ(target.pixel(3, 2), kPicture);
    EXPECT_EQ(target.pixel(4, 3), kSpot);
    EXPECT_EQ(target.pixel(5, 2), kBackground) << "drawn outside the clip";
    EXPECT_EQ(target.pixel(2, 2), kBackground);
}
