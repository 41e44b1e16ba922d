// Packed DIBs on device contexts.
#include "platform/ui/dib_draw.h"

#include "platform/ui/dc.h"


std::unique_ptr<CBitmap> BitmapFromDib(const void* dib, std::size_t size) {
    CPackedDib packed;
    if (!packed.Assign(dib, size) || packed.Height() == 0) return nullptr;
    const int width = packed.Width(), height = packed.Height();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    for (int y = 0; y < height; ++y) {
        const BYTE* src = packed.RowFromTop(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The source holds three bytes a pixel in the order blue, green, red, so bytes 10, 20, 30
        // become qRgb(30, 20, 10).
        for (int x = 0; x < width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
    }
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateFromImage(image)) return nullptr;
    return bitmap;
}

BOOL DrawDib(CDC* dc, const CRect& rect, const CPackedDib& dib, const CBitmap* bitmap) {
    if (!dc) return FALSE;
    // Holds a bitmap made for this call only; one passed in stays the caller's.
    std::unique_ptr<CBitmap> own;
    if (!bitmap) {
        own = BitmapFromDib(dib);
        bitmap = own.get();
    }
    if (!bitmap || !bitmap->GetSafeHandle()) return FALSE;
    const CSize size = bitmap->GetSize();
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(bitmap));
    // COLORONCOLOR drops surplus pixels without blending them. The old mode is kept because the
    // context belongs to the caller.
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    const BOOL ok = dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    // Takes the bitmap out of the memory context before either of them is destroyed.
    memory.SelectObject(old);
    return ok;
}
