/*
 * Keeps the loaded picture beside the bitmap made from it, so that pixels are read from the
 * snapshot and not from the screen.
 */
#include "dialogs/dib_palette_wnd.h"

#include "platform/image/snapshot_dib.h"
#include "platform/ui/dib_draw.h"

CDibPaletteWnd::CDibPaletteWnd(const char* snapshotFile, int maxEdge) : m_snapshot(std::make_unique<CSnapshotDib>()) {
    if (snapshotFile && m_snapshot->Load(snapshotFile, maxEdge, TRUE)) SetBitmap(BitmapFromDib(m_snapshot->GetDib()));
}

CDibPaletteWnd::~CDibPaletteWnd() { DestroyWindow(); }

BOOL CDibPaletteWnd::GetPixelAt(int x, int y, BYTE* out) const {
    CRect client;
    GetClientRect(&client);
    // A client 200 pixels wide accepts x from 0 to 199.
    if (!client.PtInRect(CPoint(x, y))) return FALSE;
    return m_snapshot->GetPixelAt(out, x, y, client.Width(), client.Height());
}
