/*
 * Reads and writes the placement as five decimal numbers, and fits a rectangle to a screen by
 * limiting its size before its position.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <cstdio>

CWindowPlacementText ParseWindowPlacement(const char* text) {
    CWindowPlacementText out;
    if (!text || !*text) return out;
    int v[5] = {};
    out.count = std::sscanf(text, "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    // sscanf returns EOF, a negative value, for text of nothing but blanks.
    if (out.count < 0) out.count = 0;
    if (out.count >= 4) out.rect = CRect(v[0], v[1], v[2], v[3]);
    out.maximised = out.count == 5 && v[4] != 0;
    return out;
}

CString FormatWindowPlacement(const CRect& rect, bool maximised) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d", int(rect.left), int(rect.top), int(rect.right),
                  int(rect.bottom), maximised ? 1 : 0);
    return CString(text);
}

CRect ClampToScreen(const CRect& rect, const CRect& screen) {
    if (screen.Width() <= 0 || screen.Height() <= 0) return rect;
    // The size comes first so that right - width is never below left, which std::clamp requires.
    // On a screen 0 to 1920, edges 1800 and 2600 give width 800 and left 1120.
    const int width = std::clamp(int(rect.Width()), 1, int(screen.Width()));
    const int height = std::clamp(int(rect.Height()), 1, int(screen.Height()));
    const int left = std::clamp(int(rect.left), int(screen.left), int(screen.right) - width);
    const int top = std::clamp(int(rect.top), int(screen.top), int(screen.bottom) - height);
    return CRect(left, top, left + width, top + height);
}
