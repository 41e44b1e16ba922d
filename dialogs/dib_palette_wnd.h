// CDibPaletteWnd: a palette window that shows a snapshot picture file (the snapshot store's file of
// an image, or any picture the importers read) and reads its pixels under client points.
#pragma once

#include "dialogs/palette_wnd.h"

#include <memory>

class CSnapshotDib;

class CDibPaletteWnd : public CPaletteWnd {
public:
    // Loads the picture, at most maxEdge pixels a side when maxEdge > 0; when it does not load the
    // window has no content and Create fails.
    explicit CDibPaletteWnd(const char* snapshotFile, int maxEdge = 0);
    ~CDibPaletteWnd() override;

    // The snapshot pixel under client point (x, y) at the client's current size (blue, green, red
    // into out[0..2]); FALSE outside the client area.
    BOOL GetPixelAt(int x, int y, BYTE* out) const;
    const CSnapshotDib* GetSnapshot() const { return m_snapshot.get(); }

private:
    std::unique_ptr<CSnapshotDib> m_snapshot;
};
