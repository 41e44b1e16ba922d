#include "dialogs/palette_layout.h"

#include "dialogs/palette_frame.h"

#include "platform/ui/metrics_service.h"
#include "platform/ui/wnd.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// a * b / c truncated, in 64 bits (c > 0).
int TruncMulDiv(int64_t a, int64_t b, int64_t c) { return int(a * b / c); }

bool RightSide(int side) { return side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT; }
bool BottomSide(int side) { return side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT; }

}  // namespace

UINT PaletteHitTest(UINT hit) {
    switch (hit) {
    case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM: return HTNOWHERE;
    default: return hit;
    }
}

CRect PaletteSizingRect(int side, const CRect& proposed, CSize frame, CSize content, CSize minTrack,
                        CSize maxTrack) {
    const int W = content.cx, H = content.cy;
    if (W <= 0 || H <= 0) return proposed;
    // The smallest client size in the content's aspect.
    int minW = std::max(minTrack.cx - frame.cx, 1);
    int minH = TruncMulDiv(minW, H, W);
    const int minTrackH = std::max(minTrack.cy - frame.cy, 1);
    if (minH < minTrackH) {
        minH = minTrackH;
        minW = TruncMulDiv(minH, W, H);
    }
    // The largest one.
    int maxW = maxTrack.cx - frame.cx;
    int maxH = TruncMulDiv(maxW, H, W);
    if (maxH > maxTrack.cy - frame.cy) {
        maxH = maxTrack.cy - frame.cy;
        maxW = TruncMulDiv(maxH, W, H);
    }
    int w = std::max(std::min(proposed.Width() - frame.cx, maxW), minW);
    int h = std::max(std::min(proposed.Height() - frame.cy, maxH), minH);
    // The side too long for the ratio is shortened.
    if (int64_t(w) * H >= int64_t(h) * W) w = TruncMulDiv(h, W, H);
    else h = TruncMulDiv(w, H, W);
    int width = w + frame.cx, height = h + frame.cy;
    if (width < minW + frame.cx || height < minH + frame.cy) {
        width = minW + frame.cx;
        height = minH + frame.cy;
    }
    CRect r = proposed;
    if (RightSide(side)) r.right = r.left + width;
    else r.left = r.right - width;
    if (BottomSide(side)) r.bottom = r.top + height;
    else r.top = r.bottom - height;
    return r;
}

int PaletteDraggedCorner(const CRect& before, const CRect& after) {
    // An edge counts as dragged when it moved and the one opposite stayed.
    const bool left = after.left != before.left && after.right == before.right;
    const bool top = after.top != before.top && after.bottom == before.bottom;
    if (left) return top ? WMSZ_TOPLEFT : WMSZ_BOTTOMLEFT;
    return top ? WMSZ_TOPRIGHT : WMSZ_BOTTOMRIGHT;
}

bool IsWindowFramed(const CWnd& wnd) {
    const QWidget* w = wnd.GetSafeHwnd();
    return w && w->isWindow() && w->isVisible() && w->frameGeometry() != w->geometry();
}

void TilePaletteRects(const CRect& reference, const CRect& workArea, CPaletteTile* tiles, int count) {
    if (count <= 0 || !tiles) return;
    // Columns from the work area's left edge, each stacked from its top down.
    int x = workArea.left, columns = 0, tallest = 0;
    for (int i = 0; i < count; ++columns) {
        int y = 0, width = 0;
        do {
            CPaletteTile& t = tiles[i];
            t.rect.OffsetRect(x - t.rect.left, workArea.top + y - t.rect.top);
            t.column = columns;
            y += t.rect.Height();
            width = std::max(width, t.rect.Width());
            ++i;
        } while (i < count && y + tiles[i].rect.Height() <= workArea.Height());
        tallest = std::max(tallest, y);
        x += width;
    }
    int dx = 0;
    if (x > workArea.right && columns > 1) {
        // Overlapping columns, the last one ending at the right edge or just left of it.
        const int step = (x - workArea.right) / (columns - 1) + 1;
        for (int i = 0; i < count; ++i) tiles[i].rect.OffsetRect(-tiles[i].column * step, 0);
    } else if (reference.left - x > 0) {
        dx = reference.left - x;
    }
    int top = std::max(reference.bottom - tallest, int(workArea.top));
    top = std::min(top, int(workArea.bottom) - tallest);
    for (int i = 0; i < count; ++i) tiles[i].rect.OffsetRect(dx, top - workArea.top);
}

void TilePaletteWindows(const CRect& reference, CPaletteTile* tiles, int count) {
    if (count <= 0 || !tiles) return;
    for (int i = 0; i < count; ++i) {
        if (auto* palette = dynamic_cast<const CPaletteFrame*>(tiles[i].wnd))
            tiles[i].rect = palette->GetFramedRect();
        else if (tiles[i].wnd)
            tiles[i].wnd->GetWindowRect(&tiles[i].rect);
    }
    TilePaletteRects(reference, AfxGetMetrics().WorkArea(), tiles, count);
    // The window manager keeps the stacking order; each window is moved by its frame's corner, a
    // palette also when it has not been framed yet.
    for (int i = count - 1; i >= 0; --i) {
        CWnd* wnd = tiles[i].wnd;
        if (!wnd) continue;
        if (auto* palette = dynamic_cast<CPaletteFrame*>(wnd))
            palette->MoveFrameTo(tiles[i].rect.TopLeft());
        else
            wnd->SetWindowPos(nullptr, tiles[i].rect.left, tiles[i].rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (i == count - 1) wnd->Invalidate();
    }
}

void PlacePaletteWindow(const CRect& reference, CWnd* wnd) {
    CPaletteTile tile;
    tile.wnd = wnd;
    TilePaletteWindows(reference, &tile, 1);
}
