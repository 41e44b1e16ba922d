// Pictures read into packed DIBs.
#include "platform/image/snapshot_dib.h"

#include "platform/image/bitim_base.h"
#include "platform/image/import_registry.h"
#include "plugins/sdk/importer.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The size after subsampling to at most maxEdge pixels on either side (at least one pixel).
void FitEdge(int width, int height, int maxEdge, int* outWidth, int* outHeight) {
    *outWidth = width;
    *outHeight = height;
    // A picture that already fits keeps its size; it is never enlarged.
    if (maxEdge <= 0 || (width <= maxEdge && height <= maxEdge)) return;
    // The longer side becomes maxEdge and the other follows in proportion: 3000 x 2000 with
    // maxEdge 600 gives 600 x 400. At 5000 x 3 with maxEdge 100 the height would round down to 0,
    // so it is held at 1.
    if (width >= height) {
        *outWidth = maxEdge;
        *outHeight = std::max(1, int(std::int64_t(height) * maxEdge / width));
    } else {
        *outHeight = maxEdge;
        *outWidth = std::max(1, int(std::int64_t(width) * maxEdge / height));
    }
}

// Copies the bitmap's RGB pixels into the DIB as blue, green, red, picking the nearest source pixel.
int CopyPixels(CBitimBase& bitmap, CPackedDib& dib) {
    const int sw = bitmap.GetWidth(), sh = bitmap.GetHeight(), bpp = bitmap.GetBytesPerPixel();
    const int dw = dib.Width(), dh = dib.Height();
    std::vector<int> column(static_cast<size_t>(dw));
    // Byte offsets of the source pixels, worked out once for all rows. With sw 10, dw 4 and bpp 3
    // the columns are 0, 2, 5, 7 and the offsets 0, 6, 15, 21.
    for (int x = 0; x < dw; ++x) column[size_t(x)] = int(std::int64_t(x) * sw / dw) * bpp;
    for (int y = 0; y < dh; ++y) {
        const BYTE* src = bitmap.GetRowAddress(int(std::int64_t(y) * sh / dh));
        if (!src) return IMP_ERR_READ;
        BYTE* dst = dib.RowFromTop(y);
        for (int x = 0; x < dw; ++x, dst += 3) {
            const BYTE* p = src + column[size_t(x)];
            dst[0] = p[2];
            dst[1] = p[1];
            dst[2] = p[0];
        }
    }
    return 0;
}

}  // namespace

BOOL CSnapshotDib::Load(const char* path, int maxEdge, BOOL bottomUp) {
    CImpLib* importer = nullptr;
    int type = 0;
    AfxGetImportRegistry().FindImporter(path, &importer, &type);
    if (!importer) {
        // The missing importer decides the failure; the type only tells a file that cannot be
        // opened from one of a kind without an importer.
        m_error = type == IMG_TYPE_NOFILE ? IMP_ERR_OPEN : IMP_ERR_NOIMPORTER;
        return FALSE;
    }
    CBitimBase bitmap(importer, path, nullptr);
    if (!bitmap.IsValid()) {
        m_error = bitmap.GetErrorCode() ? bitmap.GetErrorCode() : IMP_ERR_OPEN;
        return FALSE;
    }
    // Only RGB pictures: other models would need a colour conversion a preview does not have.
    if (bitmap.GetColorModel() != 0 || bitmap.GetBytesPerPixel() < 3) {
        m_error = IMP_ERR_UNSUPPORTED;
        return FALSE;
    }
    int width = 0, height = 0;
    FitEdge(bitmap.GetWidth(), bitmap.GetHeight(), maxEdge, &width, &height);
    // The new picture is built in a local DIB, so that a failure further down leaves the loaded
    // one as it was.
    CPackedDib dib;
    try {
        if (!dib.Create(width, height, bottomUp != FALSE)) {
            m_error = IMP_ERR_MEMORY;
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        m_error = IMP_ERR_MEMORY;
        return FALSE;
    }
    if (!bitmap.OpenBits()) {
        m_error = bitmap.GetErrorCode() ? bitmap.GetErrorCode() : IMP_ERR_READ;
        return FALSE;
    }
    const int error = CopyPixels(bitmap, dib);
    // Closed before the error is looked at, so that both outcomes release the bits.
    bitmap.CloseBits();
    if (error) {
        m_error = error;
        return FALSE;
    }
    m_dib = std::move(dib);
    // The replacement bitmap was set for the previous picture and would hide the new one in Draw.
    m_bitmap = nullptr;
    m_fileName = path;
    m_error = 0;
    return TRUE;
}

BOOL CSnapshotDib::GetPixelAt(BYTE* out, int x, int y, int width, int height) const {
    if (!out || !IsLoaded() || width <= 0 || height <= 0) return FALSE;
    if (x < 0 || y < 0 || x >= width || y >= height) return FALSE;
    // Rounding down keeps the result inside the picture: x 199 of width 200 over 50 pixels gives
    // 49.
    const int px = int(std::int64_t(x) * GetWidth() / width);
    const int py = int(std::int64_t(y) * GetHeight() / height);
    const BYTE* p = m_dib.RowFromTop(py) + 3 * px;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    return TRUE;
}
