/*
 * Finds or makes small pictures of images and draws them. A request goes first to the shared pool,
 * then to the store on disk; for an image object, the last resort is its own source rows. What is
 * found is held through a shared pointer, so a snapshot keeps its picture even after the pool lets
 * go of it. Drawing works out which source pixels are visible and stretches just those.
 */
#include "app/snapshot.h"

#include "app/snapshot_maker.h"
#include "app/snapshot_pool.h"
#include "app/snapshot_store.h"
#include "engine/abst_img.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"

#include <QImage>
#include <QImageReader>
#include <QTransform>

#include <algorithm>

namespace {

std::string KindTag(int kind) { return kind == SNAPSHOT_KIND_THUMBNAIL ? "t" : "s"; }

std::string RectText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The stored picture of the image's file when it is current, cropped and turned like the image.
std::shared_ptr<const QImage> CurrentStoredPicture(const CAbstImg& image, const std::string& path, int kind, CSize box) {
    CSnapshotStamp now, stored;
    QImage picture;
    // Both stamps must be readable and equal; otherwise the caller makes the picture from the
    // image itself.
    if (!StampOfFile(path, &now) || !ReadStoredPicture(path, kind, &picture, &stored) || !(now == stored))
        return nullptr;
    CSize source;
    image.GetSourceSize(&source);
    CRect crop;
    if (image.GetCrop(&crop) && source.cx > 0 && source.cy > 0) {
        const int w = picture.width(), h = picture.height();
        // The crop is in source pixels and is scaled to the stored picture, left and top rounded
        // down, right and bottom up. With a source 4000 wide, a picture 500 wide and a crop from
        // 1001 to 2001, the part runs from 125 to 251.
        const int left = int(std::int64_t(crop.left) * w / source.cx), top = int(std::int64_t(crop.top) * h / source.cy);
        const int right = int((std::int64_t(crop.right) * w + source.cx - 1) / source.cx);
        const int bottom = int((std::int64_t(crop.bottom) * h + source.cy - 1) / source.cy);
        picture = picture.copy(left, top, std::max(1, right - left), std::max(1, bottom - top));
    }
    // The turn follows the crop, because the crop was scaled by the unturned width and height.
    // Other angles leave the picture unturned.
    if (const int rotation = image.GetRotation(); rotation == 90 || rotation == 180 || rotation == 270)
        picture = picture.transformed(QTransform().rotate(rotation));
    const CSize fit = FitPictureSize(picture.width(), picture.height(), box);
    if (fit.cx != picture.width() || fit.cy != picture.height())
        picture = picture.scaled(fit.cx, fit.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::make_shared<const QImage>(picture.convertToFormat(QImage::Format_RGB32));
}

std::shared_ptr<const QImage> PictureOfImage(const CAbstImg* image, int kind, CSize box) {
    if (!image || box.cx <= 0 || box.cy <= 0) return nullptr;
    // The same path form is used for the pool entry and by Unload, which has to find the entry
    // again.
    const std::string path = SnapshotKeyPath(image->GetSourceName().str());
    CRect crop;
    image->GetCrop(&crop);
    CSize source;
    image->GetSourceSize(&source);
    // Import options that change the source change its size or colour model.
    const std::string key = "I|" + KindTag(kind) + "|" + std::to_string(box.cx) + "x" + std::to_string(box.cy) + "|" +
                            std::to_string(source.cx) + "x" + std::to_string(source.cy) + "|" +
                            std::to_string(image->GetColorModel()) + "|" + RectText(crop) + "|" +
                            std::to_string(image->GetRotation()) + "|" + path;
    CSnapshotPool& pool = CSnapshotPool::Instance();
    std::shared_ptr<const QImage> picture;
    // A hit may hold a null picture, left by an earlier failure, and is returned as such.
    if (pool.Find(key, &picture)) return picture;
    picture = CurrentStoredPicture(*image, path, kind, box);
    if (!picture) {
        // A null QImage leaves the pointer null as well, which is what IsEmpty tests.
        QImage made = MakePictureFromRows(*image, box);
        if (!made.isNull()) picture = std::make_shared<const QImage>(std::move(made));
    }
    // A failure is remembered too, so that every repaint does not try again.
    pool.Put(key, path, picture);
    return picture;
}

// Blits bitmap's source rectangle over dest with rop.
BOOL BlitBitmap(CDC* dc, const CRect& dest, CBitmap* bitmap, const CRect& source, DWORD rop) {
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = memory.SelectObject(bitmap);
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    const BOOL ok = dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &memory, source.left, source.top,
                                   source.Width(), source.Height(), rop);
    dc->SetStretchBltMode(oldMode);
    // The bitmap must be selected out before the memory DC goes and before the caller destroys it;
    // GDI does not delete a bitmap that is still selected.
    memory.SelectObject(old);
    return ok;
}

// The part of the picture (width x height) that covers the visible part of rect, and where it lands.
bool VisiblePart(const CRect& rect, const CRect& clip, int width, int height, CRect* source, CRect* dest) {
    CRect visible;
    // Past this test the rectangle has a width and height above 0, so the divisions by rw and rh
    // are defined.
    if (!visible.IntersectRect(rect, clip)) return false;
    const std::int64_t rw = rect.Width(), rh = rect.Height();
    // The visible part is widened to whole source pixels, and the target is computed back from
    // those, so that the scale stays the same however the clip falls. A picture 100 wide over 0 to
    // 200, visible from 50 to 101, gives source 25 to 51 and target 50 to 102.
    const int sx0 = int((visible.left - rect.left) * width / rw), sy0 = int((visible.top - rect.top) * height / rh);
    const int sx1 = int(((visible.right - rect.left) * width + rw - 1) / rw);
    const int sy1 = int(((visible.bottom - rect.top) * height + rh - 1) / rh);
    *source = CRect(sx0, sy0, std::min(sx1, width), std::min(sy1, height));
    *dest = CRect(int(rect.left + sx0 * rw / width), int(rect.top + sy0 * rh / height),
                  int(rect.left + (std::int64_t(source->right) * rw + width - 1) / width),
                  int(rect.top + (std::int64_t(source->bottom) * rh + height - 1) / height));
    return !source->IsRectEmpty() && !dest->IsRectEmpty();
}

}  // namespace

CSnapshot::CSnapshot(const CString& path, int kind) {
    const std::string key = SnapshotKeyPath(path.str());
    if (key.empty()) return;
    const std::string poolKey = "F|" + KindTag(kind) + "|" + key;
    CSnapshotPool& pool = CSnapshotPool::Instance();
    // Pool entries made here start with "F" and those of image objects with "I", so an uncropped
    // stored picture is never taken for an image object's.
    if (pool.Find(poolKey, &m_picture) && m_picture) return;
    QImage picture;
    CSnapshotStamp stamp;
    // The stamp is read but not compared, so an outdated picture is accepted here. A failed read
    // is not pooled, and the next snapshot tries the store again.
    if (!ReadStoredPicture(key, kind, &picture, &stamp)) return;
    m_picture = std::make_shared<const QImage>(std::move(picture));
    pool.Put(poolKey, key, m_picture);
}

CSnapshot::CSnapshot(const CAbstImg* image, CSize box) : m_picture(PictureOfImage(image, SNAPSHOT_KIND_SNAPSHOT, box)) {}

CSnapshot::CSnapshot(const CAbstImg* image, CBitmap* bitmap, int pictureFlags) {
    // A bitmap without a handle counts as none, and the flags then decide.
    if (bitmap && bitmap->GetSafeHandle()) {
        m_bitmap = bitmap;
        return;
    }
    if (pictureFlags & SNAPSHOT_FLAG_NONE) return;
    const bool thumbnail = (pictureFlags & SNAPSHOT_FLAG_THUMBNAIL) != 0;
    const int edge = thumbnail ? kThumbnailEdge : kSnapshotEdge;
    m_picture = PictureOfImage(image, thumbnail ? SNAPSHOT_KIND_THUMBNAIL : SNAPSHOT_KIND_SNAPSHOT, CSize(edge, edge));
}

CSnapshot::~CSnapshot() = default;

BOOL CSnapshot::IsEmpty() const { return !m_bitmap && !m_picture; }

CSize CSnapshot::GetRawSize() const {
    if (m_bitmap) return m_bitmap->GetSize();
    return m_picture ? CSize(m_picture->width(), m_picture->height()) : CSize(0, 0);
}

BOOL CSnapshot::Draw(CDC* dc, const CRect& rect, const CRect& clip, DWORD rop) const {
    if (!dc || IsEmpty()) return FALSE;
    CRect r = rect;
    r.NormalizeRect();
    const CSize raw = GetRawSize();
    if (raw.cx <= 0 || raw.cy <= 0 || r.IsRectEmpty()) return FALSE;
    CRect source, dest;
    // Nothing visible counts as success, since there is a picture and no part of it needs drawing.
    if (!VisiblePart(r, clip, raw.cx, raw.cy, &source, &dest)) return TRUE;
    if (m_bitmap) return BlitBitmap(dc, dest, m_bitmap, source, rop);
    CBitmap part;
    // Only the visible part becomes a bitmap, which is why the blit below starts at (0, 0) in its
    // source.
    if (!part.CreateFromImage(m_picture->copy(source.left, source.top, source.Width(), source.Height()))) return FALSE;
    return BlitBitmap(dc, dest, &part, CRect(0, 0, source.Width(), source.Height()), rop);
}

BOOL CSnapshot::DrawSlide(CDC* dc, const CRect& rect) const {
    const CSize raw = GetRawSize();
    if (raw.cx <= 0 || raw.cy <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
    // Scaled up or down to touch the rectangle on one side.
    CSize fit;
    // Compares the two aspects by cross-multiplying, without fractions. A 400 x 300 picture in a
    // 200 x 200 rectangle gives 80000 >= 60000, so the width fills: 200 x 150, with 25 pixels free
    // above and below. The floor of 1 keeps very thin pictures from vanishing.
    if (std::int64_t(raw.cx) * rect.Height() >= std::int64_t(raw.cy) * rect.Width())
        fit = CSize(rect.Width(), std::max(1, int(std::int64_t(raw.cy) * rect.Width() / raw.cx)));
    else
        fit = CSize(std::max(1, int(std::int64_t(raw.cx) * rect.Height() / raw.cy)), rect.Height());
    const int left = rect.left + (rect.Width() - fit.cx) / 2, top = rect.top + (rect.Height() - fit.cy) / 2;
    const CRect target(left, top, left + fit.cx, top + fit.cy);
    return Draw(dc, target, target, SRCCOPY);
}

BOOL CSnapshot::CheckVersion() { return QImageReader::supportedImageFormats().contains("png") ? TRUE : FALSE; }

void CSnapshot::OpenPool() { CSnapshotPool::Instance().Clear(); }

void CSnapshot::LimitPool(int kilobytes) {
    const int size = kilobytes > 0 ? kilobytes : kDefaultPoolKilobytes;
    // Widened before the multiplication, so that a large setting does not overflow an int.
    CSnapshotPool::Instance().SetLimit(std::size_t(size) * 1024);
}

void CSnapshot::ClosePool() { CSnapshotPool::Instance().Clear(); }

BOOL CSnapshot::IsOutOfDate(const CString& path, int kind) {
    CSnapshotStamp now, stored;
    // A file that cannot be examined, or one without a stored stamp, counts as out of date.
    if (!StampOfFile(path.str(), &now) || !ReadStoredStamp(path.str(), kind, &stored)) return TRUE;
    return now == stored ? FALSE : TRUE;
}

void CSnapshot::Unload(const CString& path) { CSnapshotPool::Instance().Unload(SnapshotKeyPath(path.str())); }
