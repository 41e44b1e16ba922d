// Device-independent bitmaps in the Windows layout: the 40-byte BITMAPINFOHEADER and a packed DIB
// (the header directly followed by the pixel rows in one buffer). Rows of a 24-bit DIB hold blue,
// green, red per pixel and are padded to four bytes; a positive height stores the bottom row first,
// a negative one the top row first.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

enum : DWORD { BI_RGB = 0 };

// Bytes of one row of a 24-bit DIB: (3 w + 3) & ~3.
inline std::uint64_t DibRowBytes24(std::uint32_t width) { return (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3); }

// A packed 24-bit BI_RGB DIB in memory. Valid only when its header was checked against its size.
class CPackedDib {
public:
    CPackedDib() = default;

    // A zeroed DIB of width x height pixels with biSizeImage set; bottomUp stores a positive height.
    // False (and empty) for a non-positive size or one whose image does not fit biSizeImage.
    bool Create(int width, int height, bool bottomUp);
    // Takes a copy of a packed DIB made elsewhere; false unless Check accepts it.
    bool Assign(const void* dib, std::size_t size);
    void Clear() { m_data.clear(); }

    bool IsEmpty() const { return m_data.empty(); }
    const BITMAPINFOHEADER* Header() const { return IsEmpty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_data.data()); }
    const BYTE* Data() const { return m_data.data(); }
    std::size_t Size() const { return m_data.size(); }
    int Width() const { return IsEmpty() ? 0 : Header()->biWidth; }
    // Rows, whichever the order.
    int Height() const;
    bool IsBottomUp() const { return !IsEmpty() && Header()->biHeight > 0; }
    // Row y counted from the top of the picture, whichever order the rows are stored in.
    BYTE* RowFromTop(int y);
    const BYTE* RowFromTop(int y) const { return const_cast<CPackedDib*>(this)->RowFromTop(y); }

    // A packed 24-bit BI_RGB DIB: biSize 40 or more, positive width, a height other than INT_MIN
    // (0 rows is an empty picture), one plane, and every row inside size (rows of DibRowBytes24,
    // whatever biSizeImage says).
    static bool Check(const void* dib, std::size_t size);

private:
    std::vector<BYTE> m_data;
};
