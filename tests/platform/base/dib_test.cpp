// Packed 24-bit DIBs: which headers are accepted, and rows by their place in the picture.
#include "platform/base/dib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Builds a 40-byte header followed by imageBytes zero bytes. The edit callback changes the header
// before it is copied and leaves the buffer size alone, so a case can make the two disagree.
std::vector<BYTE> Dib(LONG width, LONG height, std::size_t imageBytes, void (*edit)(BITMAPINFOHEADER&) = nullptr) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    if (edit) edit(h);
    std::vector<BYTE> out(40 + imageBytes);
    std::memcpy(out.data(), &h, 40);
    return out;
}

TEST(PackedDib, CheckTakesTheRowsFromTheWidthNotFromBiSizeImage) {
    // The pixels start after biSize bytes, not after a fixed 40: in the last case a 48-byte header
    // and one row of 4 bytes fill the 52-byte buffer exactly. The lowest height is a case of its
    // own because INT_MIN has no positive counterpart, so it cannot be negated into a row count.
    struct Case {
        const char* name;
        std::vector<BYTE> dib;
        bool ok;
    } cases[] = {
        // 3 pixels: 9 bytes padded to 12 per row.
        {"bottom-up, biSizeImage 0", Dib(3, 2, 24), true},
        {"top-down", Dib(3, -2, 24), true},
        {"no rows", Dib(3, 0, 0), true},
        {"a row short by one byte", Dib(3, 2, 23), false},
        {"biSizeImage larger than the rows", Dib(3, 2, 24, [](BITMAPINFOHEADER& h) { h.biSizeImage = 1000; }), true},
        {"32 bits", Dib(3, 2, 24, [](BITMAPINFOHEADER& h) { h.biBitCount = 32; }), false},
        {"compressed", Dib(3, 2, 24, [](BITMAPINFOHEADER& h) { h.biCompression = 1; }), false},
        {"no width", Dib(0, 2, 24), false},
        {"lowest height", Dib(3, INT_MIN, 24), false},
        {"header beyond the buffer", Dib(3, 2, 24, [](BITMAPINFOHEADER& h) { h.biSize = 100; }), false},
        {"longer header", Dib(1, 1, 4 + 8, [](BITMAPINFOHEADER& h) { h.biSize = 48; }), true},
    };
    for (const Case& c : cases) EXPECT_EQ(CPackedDib::Check(c.dib.data(), c.dib.size()), c.ok) << c.name;
    EXPECT_FALSE(CPackedDib::Check(nullptr, 100));
    // The buffer behind the pointer is larger and valid, but the size passed in is one byte less
    // than the header, and that size decides.
    EXPECT_FALSE(CPackedDib::Check(cases[0].dib.data(), 39));
}

TEST(PackedDib, RowsFromTheTopFollowTheStoredOrder) {
    for (bool bottomUp : {true, false}) {
        CPackedDib dib;
        ASSERT_TRUE(dib.Create(3, 2, bottomUp));
        EXPECT_EQ(dib.Header()->biSizeImage, 24u);
        EXPECT_EQ(dib.Size(), 64u);
        EXPECT_EQ(dib.Header()->biHeight, bottomUp ? 2 : -2);
        const BYTE* first = dib.Data() + 40;
        // A bottom-up image stores the last picture row first, so with two rows the memory right
        // after the header is row 1; a top-down image starts with row 0.
        EXPECT_EQ(dib.RowFromTop(bottomUp ? 1 : 0), first) << bottomUp;
        EXPECT_EQ(dib.RowFromTop(bottomUp ? 0 : 1), first + 12) << bottomUp;
        EXPECT_EQ(dib.RowFromTop(2), nullptr);
        EXPECT_EQ(dib.RowFromTop(-1), nullptr);
    }
    CPackedDib none;
    EXPECT_FALSE(none.Create(0, 5, true));
    // A row takes 210000 bytes, and 70000 of them make 14.7 billion, more than the 4294967295 that
    // the 32-bit field can hold.
    EXPECT_FALSE(none.Create(70000, 70000, true)) << "an image beyond biSizeImage";
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
