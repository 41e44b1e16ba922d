// CSnapshotDib: a picture file read through the importer registry into a packed 24-bit DIB, for
// small preview windows. It draws the DIB, or a bitmap that replaces it (a converted picture),
// through the framework's DrawDib (platform/ui/dib_draw.h), which the drawing code includes.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/dib.h"
#include "platform/base/geometry.h"

class CBitmap;

class CSnapshotDib {
public:
    CSnapshotDib() = default;
    CSnapshotDib(const CSnapshotDib&) = delete;
    CSnapshotDib& operator=(const CSnapshotDib&) = delete;

    // Reads an RGB picture (other colour models are refused). maxEdge > 0 subsamples it so that
    // neither side exceeds maxEdge pixels; 0 keeps every pixel. bottomUp stores the rows bottom row
    // first (a positive height), else top row first. FALSE on failure, with the image error code
    // in GetErrorCode and the previous picture kept.
    BOOL Load(const char* path, int maxEdge, BOOL bottomUp);

    BOOL IsLoaded() const { return !m_dib.IsEmpty(); }
    const CPackedDib& GetDib() const { return m_dib; }
    int GetWidth() const { return m_dib.Width(); }
    int GetHeight() const { return m_dib.Height(); }
    const CString& GetFileName() const { return m_fileName; }
    // The pixel under (x, y) of the picture stretched over width x height: blue, green, red as the
    // DIB holds them, into out[0..2]. FALSE for a point outside that area or no picture.
    BOOL GetPixelAt(BYTE* out, int x, int y, int width, int height) const;
    int GetErrorCode() const { return m_error; }

    // What Draw shows in place of the DIB (not owned; null for the DIB itself).
    void SetBitmap(const CBitmap* bitmap) { m_bitmap = bitmap; }
    const CBitmap* GetBitmap() const { return m_bitmap; }

    // Stretches the picture over rect of dc (a framework CDC; DrawDib is found on its type).
    template <class DC>
    BOOL Draw(DC* dc, const CRect& rect) const {
        return DrawDib(dc, rect, m_dib, m_bitmap);
    }

private:
    CPackedDib m_dib;
    const CBitmap* m_bitmap = nullptr;
    CString m_fileName;
    int m_error = 0;
};
