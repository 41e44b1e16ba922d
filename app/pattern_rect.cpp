/*
 * Draws the frame as up to four strips: rows over the full width, then columns without their end
 * pixels.
 */
#include "app/pattern_rect.h"

#include "platform/ui/dc.h"

void DrawPatternRect(CDC* dc, const CRect& rect, CBrush* brush, DWORD rop) {
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return;
    CBrush* old = dc->SelectObject(brush);
    dc->PatBlt(rect.left, rect.top, w, 1, rop);
    if (h > 1) dc->PatBlt(rect.left, rect.bottom - 1, w, 1, rop);
    // A 5 by 4 frame gets columns 2 pixels high; with width 1 the left column is enough.
    if (h > 2) {
        dc->PatBlt(rect.left, rect.top + 1, 1, h - 2, rop);
        if (w > 1) dc->PatBlt(rect.right - 1, rect.top + 1, 1, h - 2, rop);
    }
    dc->SelectObject(old);
}
