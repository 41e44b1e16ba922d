// Packed 24-bit DIBs.
#include "platform/base/dib.h"

#include <climits>
#include <cstring>

namespace {
constexpr std::size_t kHeader = sizeof(BITMAPINFOHEADER);
}

bool CPackedDib::Create(int width, int height, bool bottomUp) {
    m_data.clear();
    if (width <= 0 || height <= 0) return false;
    // Multiplied in 64 bits so that large dimensions cannot wrap before the test against the
    // 32-bit biSizeImage field.
    const std::uint64_t image = DibRowBytes24(std::uint32_t(width)) * std::uint64_t(height);
    if (image > UINT32_MAX) return false;
    m_data.assign(kHeader + std::size_t(image), 0);
    BITMAPINFOHEADER h{};
    h.biSize = kHeader;
    h.biWidth = width;
    // A negative height marks rows stored from the top down.
    h.biHeight = bottomUp ? height : -height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(image);
    std::memcpy(m_data.data(), &h, kHeader);
    return true;
}

bool CPackedDib::Assign(const void* dib, std::size_t size) {
    // A refused image leaves the present one in place, whereas a failed Create leaves the object
    // empty.
    if (!Check(dib, size)) return false;
    const BYTE* p = static_cast<const BYTE*>(dib);
    m_data.assign(p, p + size);
    return true;
}

int CPackedDib::Height() const {
    if (IsEmpty()) return 0;
    const LONG h = Header()->biHeight;
    return h < 0 ? -h : h;
}

BYTE* CPackedDib::RowFromTop(int y) {
    const int rows = Height();
    if (y < 0 || y >= rows) return nullptr;
    // Of 10 bottom-up rows, the top one (y = 0) is stored last, as row 9.
    const int stored = IsBottomUp() ? rows - 1 - y : y;
    return m_data.data() + Header()->biSize + DibRowBytes24(std::uint32_t(Width())) * std::uint64_t(stored);
}

bool CPackedDib::Check(const void* dib, std::size_t size) {
    if (!dib || size < kHeader) return false;
    BITMAPINFOHEADER h;
    // Copied out because the caller's bytes need not be aligned for the structure.
    std::memcpy(&h, dib, kHeader);
    if (h.biSize < kHeader || h.biSize > size) return false;
    // INT_MIN has no positive counterpart in an int, so Height could not negate it.
    if (h.biWidth <= 0 || h.biHeight == INT_MIN) return false;
    if (h.biPlanes != 1 || h.biBitCount != 24 || h.biCompression != BI_RGB) return false;
    const std::uint64_t rows = std::uint64_t(h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight);
    const std::uint64_t image = DibRowBytes24(std::uint32_t(h.biWidth)) * rows;
    // The subtraction cannot wrap, since biSize was checked against size above.
    return image <= size - h.biSize;
}
