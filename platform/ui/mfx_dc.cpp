#include "platform/ui/mfx_dc.h"

#include <QColor>

namespace {

// The raster code "destination and not source" (DSna): clears what a white source covers.
constexpr DWORD kDestAndNotSource = 0x00220326;

// White where the mask shows the bitmap, black where it keeps the background.
QImage BinaryMask(const QImage& mask) {
    QImage binary(mask.size(), QImage::Format_RGB32);
    const QImage source = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < binary.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(binary.scanLine(y));
        for (int x = 0; x < binary.width(); ++x) out[x] = qGray(in[x]) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return binary;
}

}  // namespace

BOOL CMfxDC::DrawBitmap(int x, int y, CBitmap* bitmap) {
    if (!bitmap || !bitmap->GetSafeHandle()) return FALSE;
    const CSize size = bitmap->GetSize();
    CDC source;
    source.CreateCompatibleDC(this);
    source.SelectObject(bitmap);
    return BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCCOPY);
}

BOOL CMfxDC::DrawTransparentBitmap(int x, int y, CBitmap* bitmap, CBitmap* mask) {
    if (!bitmap || !bitmap->GetSafeHandle()) return FALSE;
    const CSize size = bitmap->GetSize();
    if (!mask || !mask->GetSafeHandle() || !(mask->GetSize() == size)) return DrawBitmap(x, y, bitmap);

    CBitmap maskBits, picture;
    if (!maskBits.CreateFromImage(BinaryMask(*mask->GetImage())) || !picture.CreateFromImage(*bitmap->GetImage()))
        return FALSE;
    CDC maskDC, pictureDC;
    maskDC.CreateCompatibleDC(this);
    maskDC.SelectObject(&maskBits);
    pictureDC.CreateCompatibleDC(this);
    pictureDC.SelectObject(&picture);
    // The picture black where the background stays, the background black where the picture goes,
    // then both together.
    pictureDC.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, SRCAND);
    if (!BitBlt(x, y, size.cx, size.cy, &maskDC, 0, 0, kDestAndNotSource)) return FALSE;
    return BitBlt(x, y, size.cx, size.cy, &pictureDC, 0, 0, SRCPAINT);
}
