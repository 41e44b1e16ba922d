// CSnapshot: the small picture of an image file or of a placed image. Pictures come from the snapshot
// store (PNG files the album program writes, docs/formats/snapshots.md) or, for an image object whose
// file has no current stored picture, are made from the image's own source rows. Both kinds are kept in
// one in-memory pool of bounded size (least recently used out), shared by the whole process; the pool
// and IsOutOfDate may be used from any thread, a CSnapshot object by one thread at a time.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <memory>

class CAbstImg;
class CBitmap;
class CDC;
class QImage;

// Kinds of stored picture.
enum : int { SNAPSHOT_KIND_SNAPSHOT = 0, SNAPSHOT_KIND_THUMBNAIL = 1 };

// Picture flags of the image-object constructor (those of DrawItemImage): bit 0 asks for the
// thumbnail, 0x1000 for no picture at all.
enum : int { SNAPSHOT_FLAG_THUMBNAIL = 0x1, SNAPSHOT_FLAG_NONE = 0x1000 };

// Longest side of the pictures made from image objects.
constexpr int kSnapshotEdge = 512;
constexpr int kThumbnailEdge = 128;
// Pool size when the setting gives 0 or less, kilobytes.
constexpr int kDefaultPoolKilobytes = 32 * 1024;

class CSnapshot {
public:
    // The stored picture of an image file, whether or not it is current; empty when the store has none.
    explicit CSnapshot(const CString& path, int kind = SNAPSHOT_KIND_SNAPSHOT);
    // The picture of an image object (crop and rotation applied) that fits into
    // box: the store's current picture of its file, else one made from its source rows.
    CSnapshot(const CAbstImg* image, CSize box);
    // With a bitmap, that bitmap is the picture (not owned, it must outlive the snapshot); else the
    // picture of the kind the picture flags ask for, or none with SNAPSHOT_FLAG_NONE.
    CSnapshot(const CAbstImg* image, CBitmap* bitmap, int pictureFlags);
    ~CSnapshot();
    CSnapshot(const CSnapshot&) = delete;
    CSnapshot& operator=(const CSnapshot&) = delete;

    BOOL IsEmpty() const;
    // The picture's size in pixels; (0, 0) when empty.
    CSize GetRawSize() const;
    // Stretches the picture over rect with the raster operation; only the part inside clip is
    // drawn. rect and clip are in the DC's logical coordinates. FALSE when empty.
    BOOL Draw(CDC* dc, const CRect& rect, const CRect& clip, DWORD rop) const;
    // The picture fitted into rect keeping its aspect, centred, copied. FALSE when empty.
    BOOL DrawSlide(CDC* dc, const CRect& rect) const;

    // TRUE when the picture formats the store needs can be read.
    static BOOL CheckVersion();
    static void OpenPool();
    // The pool's size in kilobytes; 0 or less gives kDefaultPoolKilobytes.
    static void LimitPool(int kilobytes);
    // Empties the pool.
    static void ClosePool();
    // TRUE unless the store holds a picture of kind for path whose stamp (size and modification time)
    // matches the file as it is now. Safe on any thread.
    static BOOL IsOutOfDate(const CString& path, int kind);
    // Drops every pooled picture of path, so that the next snapshot reads the store again.
    static void Unload(const CString& path);

private:
    std::shared_ptr<const QImage> m_picture;
    CBitmap* m_bitmap = nullptr;
};
