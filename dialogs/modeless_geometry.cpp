/*
 * Computes where modeless dialogs and tool windows go and how large they are, working on plain
 * rectangles without touching a window. CurrentPlaceMetrics gathers the system measures, and the
 * placement and sizing functions take them as an argument. FitAspect is the common step of the
 * first tool rectangle and of each sizing step: it shrinks one side until the image's ratio holds.
 */
#include "dialogs/modeless_geometry.h"

#include "platform/ui/metrics_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// ceil(a * b / c) in 64 bits, for positive c.
int CeilMulDiv(int64_t a, int64_t b, int64_t c) {
    // Integer division truncates toward zero, so only a positive quotient with a remainder needs
    // one added: 100 * 3 / 7 gives 42 with 6 left over, hence 43.
    const int64_t n = a * b;
    int64_t q = n / c;
    if (n % c != 0 && (n > 0) == (c > 0)) ++q;
    return int(q);
}

int TruncMulDiv(int64_t a, int64_t b, int64_t c) { return c ? int(a * b / c) : 0; }

bool HasSize(CSize image) { return image.cx > 0 && image.cy > 0; }

}  // namespace

CPlaceMetrics CurrentPlaceMetrics() {
    CPlaceMetrics m;
    m.screen = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    m.dialogFrame = CSize(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    m.sizingFrame = CSize(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    m.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    m.pixelsPerInch = AfxGetMetrics().PixelsPerInch();
    m.minTrack = CSize(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
    m.maxTrack = CSize(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
    return m;
}

CRect PlaceBesideRect(const CRect& dialog, const CRect& reference, const CPlaceMetrics& m, bool sheet) {
    const int w = dialog.Width(), h = dialog.Height();
    int left, top;
    if (h < m.screen.cy - reference.bottom) {
        top = reference.bottom + m.dialogFrame.cy;
        left = reference.right - w;
        if (!sheet) left = std::max(left, m.sizingFrame.cx);
    } else {
        left = std::min(reference.right + m.dialogFrame.cx, m.screen.cx - w - m.dialogFrame.cx);
        top = reference.bottom - h;
        if (!sheet && top < m.dialogFrame.cy) top = std::min(reference.top, m.screen.cy - h - m.dialogFrame.cy);
    }
    return CRect(left, top, left + w, top + h);
}

CSize FitAspect(int w, int h, CSize image) {
    if (w <= 0 || h <= 0 || !HasSize(image)) return CSize(w, h);
    // Cross-multiplying compares the two ratios without rounding. When the width is the limit, it
    // is computed again from the truncated height: 100 x 100 for a 3 x 2 image gives height 66 and
    // width 99. Neither result exceeds the size passed in.
    if (int64_t(w) * image.cy < int64_t(h) * image.cx) {
        const int height = TruncMulDiv(w, image.cy, image.cx);
        return CSize(CeilMulDiv(height, image.cx, image.cy), height);
    }
    return CSize(CeilMulDiv(h, image.cx, image.cy), h);
}

CRect InitialToolRect(CSize image, const CRect& owner, double area, const CPlaceMetrics& m) {
    CSize wanted(0, 0);
    if (HasSize(image)) {
        // The factor makes the scaled image cover the area: 400 x 100 pixels on 4 square inches at
        // 96 per inch gives 0.96, so about 384 x 96 pixels.
        const double factor =
            std::sqrt(m.pixelsPerInch.cy * (area / (double(image.cx) * double(image.cy))) * m.pixelsPerInch.cx);
        wanted = CSize(int(image.cx * factor), int(image.cy * factor));
    }
    const CSize size = FitAspect(std::min(wanted.cx, m.screen.cx * 2 / 3), std::min(wanted.cy, m.screen.cy * 2 / 3), image);
    const int left = std::max(owner.left + 2 * m.sizingFrame.cx - size.cx, 2 * m.sizingFrame.cx);
    int top = std::min(m.screen.cy - 2 * m.sizingFrame.cy - size.cy, owner.top + 3 * m.captionHeight);
    // Applied after the lower limit, so on a screen too short for both the top edge stays visible.
    top = std::max(top, 2 * m.sizingFrame.cy);
    return CRect(left, top, left + size.cx, top + size.cy);
}

int DisplayWidth(int clientHeight, CSize image) {
    if (clientHeight <= 0 || !HasSize(image)) return 0;
    return CeilMulDiv(clientHeight, image.cx, image.cy);
}

CRect SizingToolRect(int edge, const CRect& proposed, CSize frame, CSize image, const CPlaceMetrics& m) {
    if (!HasSize(image)) return proposed;
    // The smallest client size, in the image's aspect.
    CSize low(std::max(m.minTrack.cx - frame.cx, 1), std::max(m.minTrack.cy - frame.cy, 1));
    // Raises one side so that both reach the minimum: 120 x 80 with a 2:1 image gives height 60,
    // too low, so the width becomes 160.
    const int lowHeight = TruncMulDiv(low.cx, image.cy, image.cx);
    if (lowHeight < low.cy) low.cx = TruncMulDiv(low.cy, image.cx, image.cy);
    else low.cy = lowHeight;
    // The largest one.
    CSize high(m.maxTrack.cx - frame.cx, 0);
    high.cy = TruncMulDiv(high.cx, image.cy, image.cx);
    if (m.maxTrack.cy - frame.cy < high.cy) {
        high.cy = m.maxTrack.cy - frame.cy;
        high.cx = TruncMulDiv(high.cy, image.cx, image.cy);
    }
    // std::clamp needs ordered bounds; where the limits cross, the minimum wins.
    const int w = std::clamp(proposed.Width() - frame.cx, low.cx, std::max(low.cx, high.cx));
    const int h = std::clamp(proposed.Height() - frame.cy, low.cy, std::max(low.cy, high.cy));
    CSize client = FitAspect(w, h, image);
    // The fit may go below the smallest size; the window never does.
    if (client.cx < low.cx || client.cy < low.cy) client = low;
    const int width = client.cx + frame.cx, height = client.cy + frame.cy;
    CRect r = proposed;
    // A drag on one edge changes the other dimension too. Pulling the bottom of a 2:1 window
    // without a frame up to 400 x 160 narrows it to 320, and the left edge moves.
    if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right = r.left + width;
    else r.left = r.right - width;
    if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom = r.top + height;
    else r.top = r.bottom - height;
    return r;
}
