/*
 * Draws on a QImage in the manner of a GDI device context. Logical coordinates pass through the
 * mapping mode to device pixels, then times m_scale to image pixels, and raster functions or
 * QPainter change pixels inside EffectiveClip(). Pen, brush, font, bitmap, colours, origins and
 * clip sit together in m_state, which SaveDC and RestoreDC copy whole. Fills run from FillDevice
 * through Blit to Drawn, which must come after the pixels change because it makes a monochrome
 * bitmap black and white again and reports the changed rectangle. An image has to be attached
 * before drawing has an effect: a memory DC draws on its selected bitmap, a window DC on its
 * host's backing image.
 */
#include "platform/ui/dc.h"

#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_host.h"

#include <QFontMetrics>
#include <QPainter>

#include <QFontInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

uint32_t Rgb(COLORREF c) { return ColorRefToRgb(c); }

// Puts the corners in order, so l = 10 and r = 4 give x 4 and width 6. The right and bottom edges
// passed in are exclusive.
QRect Normalized(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// The pointer comparison matters: an image given by AttachImage does not count as monochrome,
// whatever bitmap the state holds.
bool IsMono(const QImage* image, const std::shared_ptr<CBitmapData>& bitmap) {
    return bitmap && image == &bitmap->image && bitmap->monochrome;
}

// What drawing gives on a monochrome bitmap: black or white by brightness.
void ToMono(QImage& image, const QRect& rect) {
    // Clipping to the image keeps row[x] inside the scan line.
    QRect r = rect.intersected(image.rect());
    // QRect's right() and bottom() are the last column and row inside it, hence <=; an empty
    // rectangle ends the loop at once.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // qGray weighs the channels, so pure green gives 127 and turns black although its channel
        // is at full strength.
        for (int x = r.left(); x <= r.right(); ++x) row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

}  // namespace

// Shares the data of stock objects, so pen, brush and font are usable before the program selects
// its own.
CDC::CDC() {
    m_state.pen = CPen::FromStock(BLACK_PEN)->m_data;
    m_state.brush = CBrush::FromStock(WHITE_BRUSH)->m_data;
    m_state.font = CFont::FromStock(SYSTEM_FONT)->m_data;
}

CDC::~CDC() = default;

// The argument is not used. Until a bitmap is selected, drawing goes to a private 1 x 1 bitmap of
// one bit per pixel, so m_image is valid from the start.
BOOL CDC::CreateCompatibleDC(CDC*) {
    m_memory = true;
    m_defaultBitmap = std::make_unique<CBitmap>();
    m_defaultBitmap->CreateBitmap(1, 1, 1, 1, nullptr);
    m_state.bitmap = m_defaultBitmap->m_data;
    m_image = &m_state.bitmap->image;
    m_hasBaseClip = false;
    return TRUE;
}

// m_image points into the selected bitmap's data, so it is cleared before the reference that may
// keep that data alive is dropped. The saved states go too, as they can hold bitmaps of their own.
BOOL CDC::DeleteDC() {
    m_image = nullptr;
    m_state.bitmap.reset();
    m_saved.clear();
    return TRUE;
}

// The image is not owned and must outlive its use here. The ratio is rounded to a whole scale of
// at least 1: 1.25 gives 1, 1.5 gives 2.
void CDC::AttachImage(QImage* image, std::function<void(const QRect&)> drawn) {
    m_image = image;
    m_drawn = std::move(drawn);
    m_scale = image ? std::max(1, int(image->devicePixelRatio() + 0.5)) : 1;
}

// The size in device pixels: an image 300 pixels wide at scale 2 is 150 wide here. Without an
// image it is empty, and so is any clip made from it.
QRect CDC::DeviceBounds() const {
    return m_image ? QRect(0, 0, m_image->width() / m_scale, m_image->height() / m_scale) : QRect();
}

// Position and size are both multiplied: at scale 2, (3, 4) sized 5 x 6 becomes (6, 8) sized 10 x
// 12.
QRect CDC::ToImage(const QRect& device) const {
    const int k = m_scale;
    return k == 1 ? device : QRect(device.x() * k, device.y() * k, device.width() * k, device.height() * k);
}

QRegion CDC::ToImage(const QRegion& device) const {
    if (m_scale == 1) return device;
    QRegion out;
    for (const QRect& r : device) out += ToImage(r);
    return out;
}

raster::Pattern CDC::ToImage(const raster::Pattern& device) const {
    const int k = m_scale;
    if (k == 1 || device.none) return device;
    raster::Pattern p = device;
    p.origin = CPoint(device.origin.x * k, device.origin.y * k);
    // A solid pattern has no pixels to enlarge; the scaled origin is enough.
    if (device.solid) return p;
    // Each tile pixel covers k x k image pixels, so patterns keep their size on the screen.
    p.width = device.width * k;
    p.height = device.height * k;
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    if (!device.opaque.empty()) p.opaque.assign(p.pixels.size(), 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // With k = 2 and a tile 8 wide, the enlarged pixel x = 5, y = 3 comes from tile pixel
            // (2, 1): from = 10, to = 53.
            const size_t from = size_t((y / k) * device.width + x / k), to = size_t(y * p.width + x);
            p.pixels[to] = device.pixels[from];
            if (!device.opaque.empty()) p.opaque[to] = device.opaque[from];
        }
    return p;
}

// Brings pixels copied at the source's scale to this DC's scale. Ten pixels from scale 2 become
// five at scale 1. The fast transformation picks existing pixels instead of blending, so colours
// stay exact for raster operations, and the result goes back to the 32-bit format the pixel loops
// read.
QImage CDC::ToOwnScale(const QImage& part, const CDC& src) const {
    if (src.m_scale == m_scale || part.isNull()) return part;
    QSize size(part.width() / src.m_scale * m_scale, part.height() / src.m_scale * m_scale);
    return part.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
}

// The outer limit in device pixels, which the program's own clip can narrow but not widen. The
// separate flag lets an empty region mean "draw nowhere" instead of "no limit".
void CDC::SetBaseClip(const QRegion& region) {
    m_baseClip = region;
    m_hasBaseClip = true;
}

// Worked out anew at each call from image bounds, base clip and program clip. Only the last
// belongs to m_state, so RestoreDC brings back the program's clip and leaves the base clip alone.
QRegion CDC::EffectiveClip() const {
    if (!m_image) return QRegion();
    QRegion clip = m_hasBaseClip ? m_baseClip.intersected(DeviceBounds()) : QRegion(DeviceBounds());
    if (m_state.hasClip) clip &= m_state.clip;
    return clip;
}

namespace {

// v x num / den rounded to the nearest integer, halves away from zero, held to the int range.
int MulDivRound(long long v, long long num, long long den) {
    // den must not be 0. The product is formed in 64 bits, so two int factors cannot overflow it.
    long long p = v * num;
    // The rounding below needs a positive divisor, so the sign moves to the product.
    if (den < 0) {
        p = -p;
        den = -den;
    }
    // Division truncates towards zero, so half the divisor is added to the magnitude and the sign
    // put back: 7 / 2 gives 4 and -7 / 2 gives -4.
    long long q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    return int(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

// Logical units per inch of the fixed modes.
int UnitsPerInch(int mode) {
    // An inch is 25.4 mm, so tenths of a millimetre make 254 units. The 0 for other modes tells
    // SetMapMode that the mode has no fixed scale.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

}  // namespace

// The window origin is taken off before scaling and the viewport origin added after it, so the
// first is in logical units and the second in device pixels. In MM_TWIPS at 96 pixels per inch, x
// = 720 gives 720 * 96 / 1440 = 48, while y = 720 gives -48, as y grows upwards there.
CPoint CDC::ToDevice(int x, int y) const {
    const State& s = m_state;
    if (s.mapMode == MM_TEXT)
        return CPoint(x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y);
    return CPoint(MulDivRound((long long)x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
                  MulDivRound((long long)y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y);
}

// A negative extent swaps the edges, so the corners are put in order again after conversion.
QRect CDC::ToDevice(const CRect& rect) const {
    CPoint a = ToDevice(rect.left, rect.top), b = ToDevice(rect.right, rect.bottom);
    return Normalized(a.x, a.y, b.x, b.y);
}

// Scales a size back without the origins. The absolute value is needed because an extent may be
// negative while a size is not.
CSize CDC::ToLogicalSize(CSize device) const {
    const State& s = m_state;
    if (s.mapMode == MM_TEXT) return device;
    return CSize(std::abs(MulDivRound(device.cx, s.windowExt.cx, s.viewportExt.cx)),
                 std::abs(MulDivRound(device.cy, s.windowExt.cy, s.viewportExt.cy)));
}

// Returns the mode before, or 0 for an unknown mode, which changes nothing. MM_ANISOTROPIC takes
// none of the branches below, so it starts with the extents of the earlier mode.
int CDC::SetMapMode(int mode) {
    const int old = m_state.mapMode;
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        qCritical("CDC::SetMapMode: mapping mode %d is not known; the mode stays %d", mode, old);
        return 0;
    }
    m_state.mapMode = mode;
    if (mode == MM_TEXT) {
        m_state.windowExt = m_state.viewportExt = CSize(1, 1);
    } else if (int units = UnitsPerInch(mode)) {
        // The pair of extents describes one inch: so many logical units over so many pixels. The
        // minus sign makes y grow upwards. MM_LOENGLISH at 96 pixels per inch maps 100 units to 96
        // pixels.
        m_state.windowExt = CSize(units, units);
        m_state.viewportExt = CSize(GetDeviceCaps(LOGPIXELSX), -GetDeviceCaps(LOGPIXELSY));
    } else if (mode == MM_ISOTROPIC) {
        // The extents of the mode before stay until the program sets its own.
        AdjustIsotropic();
    }
    return old;
}

// Only the two free modes accept new extents, and zero is refused because ToDevice divides by the
// window extent. The old extent is returned even when the call is ignored, so the result does not
// show whether it took effect. In MM_ISOTROPIC set this before the viewport extent, as the
// adjustment here already changes the viewport extent against the new window.
CSize CDC::SetWindowExt(int cx, int cy) {
    CSize old = m_state.windowExt;
    if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
    if (cx == 0 || cy == 0) return old;
    m_state.windowExt = CSize(cx, cy);
    AdjustIsotropic();
    return old;
}

// Follows the rules of SetWindowExt; zero is refused here because DPtoLP and ToLogicalSize divide
// by the viewport extent. In MM_ISOTROPIC the extent kept may be smaller than the one asked for.
CSize CDC::SetViewportExt(int cx, int cy) {
    CSize old = m_state.viewportExt;
    if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
    if (cx == 0 || cy == 0) return old;
    m_state.viewportExt = CSize(cx, cy);
    AdjustIsotropic();
    return old;
}

// Square pixels: the axis with the larger scale gets its viewport extent shrunk to the other's.
void CDC::AdjustIsotropic() {
    if (m_state.mapMode != MM_ISOTROPIC) return;
    CSize& w = m_state.windowExt;
    CSize& v = m_state.viewportExt;
    // Compares the scales v.cx / w.cx and v.cy / w.cy by cross-multiplying, which avoids
    // fractions. A window of 100 x 100 and a viewport of 300 x 200 give 30000 against 20000, so
    // the viewport becomes 200 x 200.
    const long long sx = std::llabs((long long)v.cx * w.cy), sy = std::llabs((long long)v.cy * w.cx);
    if (sx > sy) {
        int cx = std::abs(MulDivRound(v.cy, w.cx, w.cy));
        // The sign is kept, as it holds the direction of the axis.
        v.cx = v.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        int cy = std::abs(MulDivRound(v.cx, w.cy, w.cx));
        v.cy = v.cy < 0 ? -cy : cy;
    }
}

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = m_state.viewportOrg;
    m_state.viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint old = m_state.viewportOrg;
    m_state.viewportOrg.Offset(dx, dy);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    CPoint old = m_state.windowOrg;
    m_state.windowOrg = CPoint(x, y);
    return old;
}

void CDC::LPtoDP(CPoint* points, int count) const {
    for (int i = 0; i < count; ++i) points[i] = ToDevice(points[i].x, points[i].y);
}

// Treats left/top and right/bottom as two points, which relies on those fields lying in memory
// like a CPoint. The corners are not put in order, unlike in ToDevice(CRect): with y upwards, top
// can end up below bottom.
void CDC::LPtoDP(CRect* rect) const {
    LPtoDP(reinterpret_cast<CPoint*>(&rect->left), 1);
    LPtoDP(reinterpret_cast<CPoint*>(&rect->right), 1);
}

// The reverse of ToDevice: viewport origin off, scale back, window origin on. Rounding means a
// round trip need not return the same value: in MM_TWIPS at 96 pixels per inch, 7 units become
// pixel 0, which comes back as 0.
void CDC::DPtoLP(CPoint* points, int count) const {
    const State& s = m_state;
    for (int i = 0; i < count; ++i) {
        if (s.mapMode == MM_TEXT) {
            points[i].x = points[i].x - s.viewportOrg.x + s.windowOrg.x;
            points[i].y = points[i].y - s.viewportOrg.y + s.windowOrg.y;
        } else {
            points[i].x = MulDivRound((long long)points[i].x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x;
            points[i].y = MulDivRound((long long)points[i].y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y;
        }
    }
}

void CDC::DPtoLP(CRect* rect) const {
    DPtoLP(reinterpret_cast<CPoint*>(&rect->left), 1);
    DPtoLP(reinterpret_cast<CPoint*>(&rect->right), 1);
}

// Only the three colour bytes are kept, so flags in the high byte of a COLORREF are dropped here
// and in SetBkColor.
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color & 0xFFFFFF); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0xFFFFFF); }
// Any value but TRANSPARENT counts as OPAQUE, so the state holds one of these two.
int CDC::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }
// The R2_ codes run from 1 to 16; a value outside is held to the nearest end.
int CDC::SetROP2(int rop2) { return std::exchange(m_state.rop2, std::clamp(rop2, 1, 16)); }

CPoint CDC::SetBrushOrg(int x, int y) {
    CPoint old = m_state.brushOrg;
    m_state.brushOrg = CPoint(x, y);
    return old;
}

UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_state.textAlign, flags); }
// StretchBlt tests only for HALFTONE; other modes all pick the nearest pixel.
int CDC::SetStretchBltMode(int mode) { return std::exchange(m_state.stretchMode, mode); }

// Wraps the data in a new object owned by the list, so the pointer handed out lives as long as its
// entry there, even if the program's own object is gone. It is therefore not the address that was
// once passed to SelectObject, and comparing pointers says nothing about which object is selected.
template <class T, class D>
T* CDC::Previous(std::vector<std::unique_ptr<CGdiObject>>& keep, const std::shared_ptr<D>& data) {
    auto object = std::make_unique<T>();
    object->m_data = data;
    T* result = object.get();
    keep.push_back(std::move(object));
    return result;
}

// The DC shares the pen's data and does not keep the pointer, and selecting the returned object
// later puts the old pen back. A null pen or one without data gives nullptr and changes nothing;
// the brush and font forms work alike.
CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !pen->m_data) return nullptr;
    CPen* old = Previous<CPen>(m_previous, m_state.pen);
    m_state.pen = pen->m_data;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->m_data) return nullptr;
    CBrush* old = Previous<CBrush>(m_previous, m_state.brush);
    m_state.brush = brush->m_data;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->m_data) return nullptr;
    CFont* old = Previous<CFont>(m_previous, m_state.font);
    m_state.font = font->m_data;
    return old;
}

// Only a memory DC takes a bitmap; a window DC gives nullptr and keeps its image.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!m_memory || !bitmap || !bitmap->m_data) return nullptr;
    CBitmap* old = Previous<CBitmap>(m_previous, m_state.bitmap);
    m_state.bitmap = bitmap->m_data;
    // m_image has to follow the selected bitmap, or drawing would go on into the old one.
    m_image = &m_state.bitmap->image;
    return old;
}

// The casts pick the SelectObject overload by the object's real type; a stock object of another
// kind, or none, gives nullptr.
CGdiObject* CDC::SelectStockObject(int index) {
    CGdiObject* stock = GetStockObject(index);
    if (auto* pen = dynamic_cast<CPen*>(stock)) return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(stock)) return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(stock)) return SelectObject(font);
    return nullptr;
}

// Like the three below, gives a new wrapper around the current data, not the object that the
// program selected.
CPen* CDC::GetCurrentPen() { return Previous<CPen>(m_previous, m_state.pen); }
CBrush* CDC::GetCurrentBrush() { return Previous<CBrush>(m_previous, m_state.brush); }
CFont* CDC::GetCurrentFont() { return Previous<CFont>(m_previous, m_state.font); }
CBitmap* CDC::GetCurrentBitmap() { return m_memory ? Previous<CBitmap>(m_previous, m_state.bitmap) : nullptr; }

// The level returned counts from 1 and is what RestoreDC takes. The copy includes clip, position
// and shared references to the selected objects, so these stay alive while saved.
int CDC::SaveDC() {
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
    // A negative argument counts back from the newest state: with three saved, -1 means level 3
    // and -2 level 2. Zero gives level 0 and fails the test below.
    int level = nSavedDC < 0 ? int(m_saved.size()) + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > int(m_saved.size())) return FALSE;
    m_state = m_saved[size_t(level - 1)];
    // The restored level goes along with the newer ones, so it cannot be restored twice.
    m_saved.resize(size_t(level - 1));
    // The restored state may hold another bitmap, and m_image must point into that one.
    if (m_memory && m_state.bitmap) m_image = &m_state.bitmap->image;
    return TRUE;
}

// The box is returned in logical units, while the result value tells the kind of region. rect may
// be null when only the kind is wanted.
int CDC::GetClipBox(CRect* rect) const {
    QRegion clip = EffectiveClip();
    QRect box = clip.boundingRect();
    // The edges come from left plus width because QRect's right() is the last pixel inside, while
    // CRect's right edge lies one past it.
    CRect r = box.isEmpty() ? CRect() : CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    if (!box.isEmpty()) DPtoLP(&r);
    if (rect) *rect = r;
    if (clip.isEmpty()) return NULLREGION;
    return clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// With no clip set, the rectangle itself becomes the clip. It is stored in device pixels, so a
// later change of mapping mode does not move it.
int CDC::IntersectClipRect(int l, int t, int r, int b) {
    QRect device = ToDevice(CRect(l, t, r, b));
    m_state.clip = m_state.hasClip ? m_state.clip.intersected(device) : QRegion(device);
    m_state.hasClip = true;
    CRect box;
    return GetClipBox(&box);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
    QRect device = ToDevice(CRect(l, t, r, b));
    // There must be something to cut from: without a program clip, the whole device area is the
    // start.
    QRegion base = m_state.hasClip ? m_state.clip : QRegion(DeviceBounds());
    m_state.clip = base.subtracted(device);
    m_state.hasClip = true;
    CRect box;
    return GetClipBox(&box);
}

// The region is taken as device pixels, without the mapping mode. Null removes the program's clip,
// but the base clip still applies.
int CDC::SelectClipRgn(CRgn* region) {
    if (!region) {
        m_state.hasClip = false;
        m_state.clip = QRegion();
    } else {
        m_state.clip = region->m_region;
        m_state.hasClip = true;
    }
    CRect box;
    return GetClipBox(&box);
}

// Tests against the full effective clip, so without an image no point is visible.
BOOL CDC::PtVisible(int x, int y) const {
    CPoint p = ToDevice(x, y);
    return EffectiveClip().contains(QPoint(p.x, p.y));
}

BOOL CDC::RectVisible(const CRect* rect) const {
    return rect && EffectiveClip().intersects(ToDevice(*rect));
}

raster::Pattern CDC::Solid(COLORREF color) const {
    raster::Pattern p;
    p.color = Rgb(color);
    return p;
}

// Turns a brush into the pattern the raster functions take. A missing or null brush gives a
// pattern marked none. Hatch and pattern colours depend on the DC's current colours, so the brush
// is resolved at each drawing call and not when it is selected.
raster::Pattern CDC::ResolveBrush(const std::shared_ptr<const CBrushData>& brush) const {
    raster::Pattern p;
    if (!brush || brush->style == BS_NULL) {
        p.none = true;
        return p;
    }
    // The origin is in device pixels here; ToImage scales it along with the tile.
    p.origin = m_state.brushOrg;
    if (brush->style == BS_SOLID) {
        p.color = Rgb(brush->color);
        return p;
    }
    p.solid = false;
    if (brush->style == BS_HATCHED) {
        const BYTE* rows = HatchRows(brush->hatch);
        p.width = p.height = 8;
        p.pixels.resize(64);
        // In transparent mode the gaps between hatch lines must keep what is under them, so a mask
        // marks the line pixels. In opaque mode the gaps get the background colour and no mask is
        // needed.
        bool transparent = m_state.bkMode == TRANSPARENT;
        if (transparent) p.opaque.resize(64);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The highest bit is the leftmost pixel: a row byte of 0x81 sets x = 0 and x = 7.
                bool line = (rows[y] >> (7 - x)) & 1;
                p.pixels[size_t(y * 8 + x)] = Rgb(line ? brush->color : m_state.bkColor);
                if (transparent) p.opaque[size_t(y * 8 + x)] = line;
            }
        }
        return p;
    }
    // Any remaining style is taken as a pattern brush, so brush->pattern must be set here.
    const QImage& tile = brush->pattern->image;
    p.width = tile.width();
    p.height = tile.height();
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(tile.constScanLine(y));
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = row[x];
            // A monochrome pattern takes its colours from the DC: 0 the text, 1 the background.
            if (brush->pattern->monochrome) v = Rgb((v & 0xFFFFFF) ? m_state.bkColor : m_state.textColor);
            p.pixels[size_t(y * p.width + x)] = v;
        }
    }
    return p;
}

// Takes device pixels and is to be called once the pixels are written. The monochrome step comes
// before the callback, so whoever shows the area sees the final pixels. An empty rectangle is not
// reported.
void CDC::Drawn(const QRect& device) {
    if (!m_image) return;
    QRect r = device.intersected(DeviceBounds());
    if (IsMono(m_image, m_state.bitmap)) ToMono(*m_image, ToImage(r));
    if (m_drawn && !r.isEmpty()) m_drawn(r);
}

// The common way for fills and copies. device and sourceTopLeft are in device pixels, but the
// source image must already be at this DC's scale, as BitBlt and StretchBlt see to. Without a
// source only the pattern is used. index is the raster operation as RopIndex or Rop2Index gives
// it.
void CDC::Blit(const QRect& device, const QImage* source, QPoint sourceTopLeft, const raster::Pattern& pattern, uint8_t index) {
    if (!m_image || device.isEmpty()) return;
    const QPoint sourceAt(sourceTopLeft.x() * m_scale, sourceTopLeft.y() * m_scale);
    raster::Blit(*m_image, ToImage(device), ToImage(EffectiveClip()), source, sourceAt, ToImage(pattern), index);
    Drawn(device);
}

void CDC::FillDevice(const QRect& device, const raster::Pattern& pattern, uint8_t index) {
    Blit(device, nullptr, QPoint(), pattern, index);
}

// Takes device points. A wide line is drawn as parallel thin lines, moved in y when mostly
// horizontal and in x otherwise; an exact diagonal counts as horizontal.
void CDC::PenLine(CPoint from, CPoint to) {
    if (!m_image || !m_state.pen || m_state.pen->style == PS_NULL) return;
    const int width = m_state.pen->width;
    const bool mostlyHorizontal = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    QRect drawn;
    const int k = m_scale;
    QRegion clip = ToImage(EffectiveClip());
    // Each device line is k image lines side by side, across its main direction.
    for (int i = 0; i < width * k; ++i) {
        // Centres the line on its path: width 3 at scale 1 gives offsets -1, 0 and 1. An even
        // width has its extra line on the positive side, so width 2 gives 0 and 1.
        int off = i - ((width - 1) / 2) * k;
        CPoint a(from.x * k, from.y * k), b(to.x * k, to.y * k);
        if (mostlyHorizontal) {
            a.y += off;
            b.y += off;
        } else {
            a.x += off;
            b.x += off;
        }
        drawn |= raster::Line(*m_image, a, b, clip, Rgb(m_state.pen->color), m_state.rop2);
    }
    // Drawn expects device pixels. The inclusive edges are divided, so at scale 2 image columns 6
    // to 9 become device columns 3 to 4.
    if (k > 1 && !drawn.isEmpty())
        drawn = QRect(QPoint(drawn.left() / k, drawn.top() / k), QPoint(drawn.right() / k, drawn.bottom() / k));
    Drawn(drawn);
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = m_state.position;
    m_state.position = CPoint(x, y);
    return old;
}

// The position is kept in logical units and converted only here, so a mapping change after MoveTo
// also moves the line's start.
BOOL CDC::LineTo(int x, int y) {
    PenLine(ToDevice(m_state.position.x, m_state.position.y), ToDevice(x, y));
    m_state.position = CPoint(x, y);
    return TRUE;
}

// Needs at least two points; three points give two lines. The current position is neither used nor
// moved.
BOOL CDC::Polyline(const CPoint* points, int count) {
    if (!points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i) PenLine(ToDevice(points[i - 1].x, points[i - 1].y), ToDevice(points[i].x, points[i].y));
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    QRect rect = ToDevice(CRect(l, t, r, b));
    const uint8_t index = raster::Rop2Index(m_state.rop2);
    raster::Pattern brush = ResolveBrush(m_state.brush);
    if (!m_state.pen || m_state.pen->style == PS_NULL) {
        // Without a pen the rectangle is one pixel smaller each way.
        FillDevice(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1), brush, index);
        return TRUE;
    }
    // The outline lies inside the rectangle.
    const int w = std::min({m_state.pen->width, (rect.width() + 1) / 2, (rect.height() + 1) / 2});
    raster::Pattern pen = Solid(m_state.pen->color);
    QRect inner = rect.adjusted(w, w, -w, -w);
    FillDevice(inner, brush, index);
    FillDevice(QRect(rect.left(), rect.top(), rect.width(), w), pen, index);
    FillDevice(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), pen, index);
    // The side strips start under the top strip and end above the bottom one. Sharing corner
    // pixels would show with mixing modes such as R2_XORPEN, where a second pass undoes the first.
    FillDevice(QRect(rect.left(), rect.top() + w, w, rect.height() - 2 * w), pen, index);
    FillDevice(QRect(rect.right() - w + 1, rect.top() + w, w, rect.height() - 2 * w), pen, index);
    return TRUE;
}

// The rectangle needs left < right and top < bottom in logical units, else nothing is drawn. The
// brush is used directly and the selected one stays.
void CDC::FillRect(const CRect* rect, CBrush* brush) {
    if (!rect || !brush || rect->right <= rect->left || rect->bottom <= rect->top) return;
    FillDevice(ToDevice(*rect), ResolveBrush(brush->m_data), raster::RopIndex(PATCOPY));
}

// The frame is one device pixel thick in any mapping mode, because the strips are built after
// conversion. r.bottom() and r.right() are the last row and column inside the rectangle.
void CDC::FrameRect(const CRect* rect, CBrush* brush) {
    if (!rect || !brush || rect->right <= rect->left || rect->bottom <= rect->top) return;
    QRect r = ToDevice(*rect);
    raster::Pattern p = ResolveBrush(brush->m_data);
    const uint8_t copy = raster::RopIndex(PATCOPY);
    FillDevice(QRect(r.left(), r.top(), r.width(), 1), p, copy);
    FillDevice(QRect(r.left(), r.bottom(), r.width(), 1), p, copy);
    FillDevice(QRect(r.left(), r.top() + 1, 1, r.height() - 2), p, copy);
    FillDevice(QRect(r.right(), r.top() + 1, 1, r.height() - 2), p, copy);
}

// DSTINVERT uses neither source nor pattern, so a default pattern is enough. Swapped edges are
// accepted here, as ToDevice orders them.
void CDC::InvertRect(const CRect* rect) {
    if (rect) FillDevice(ToDevice(*rect), raster::Pattern(), raster::RopIndex(DSTINVERT));
}

// Leaves color behind as the background colour, which later opaque text and hatches will use. A
// caller that needs the old one must save it, as DrawEdge does.
void CDC::FillSolidRect(const CRect* rect, COLORREF color) {
    if (!rect) return;
    SetBkColor(color);
    FillDevice(ToDevice(*rect), Solid(color), raster::RopIndex(PATCOPY));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, color);
}

// The negative sizes reach back from the far edge: with x = 10 and cx = 20, the right side runs
// from 30 to 29, which is column 29 once ordered. The top and left lines stop one short, leaving
// those corners to bottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::Draw3dRect(const CRect* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect) Draw3dRect(rect->left, rect->top, rect->Width(), rect->Height(), topLeft, bottomRight);
}

// XORs a checkerboard of single pixels onto the frame, so drawing the same rectangle again takes
// it away. White dots flip the pixel under them and black ones leave it.
void CDC::DrawFocusRect(const CRect* rect) {
    if (!rect) return;
    QRect r = ToDevice(*rect);
    raster::Pattern dots;
    dots.solid = false;
    dots.width = dots.height = 2;
    dots.pixels = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
    // Tying the pattern to the rectangle's corner gives the same dots at each call, whatever the
    // brush origin is.
    dots.origin = CPoint(r.left(), r.top());
    const uint8_t invert = raster::RopIndex(PATINVERT);
    FillDevice(QRect(r.left(), r.top(), r.width(), 1), dots, invert);
    FillDevice(QRect(r.left(), r.bottom(), r.width(), 1), dots, invert);
    // The sides leave out the corner rows; a corner drawn twice would cancel itself.
    FillDevice(QRect(r.left(), r.top() + 1, 1, r.height() - 2), dots, invert);
    FillDevice(QRect(r.right(), r.top() + 1, 1, r.height() - 2), dots, invert);
}

BOOL CDC::DrawEdge(CRect* rect, UINT edge, UINT flags) {
    if (!rect) return FALSE;
    CRect r = *rect;
    // Paints one ring on the chosen sides, then shrinks r by them so that the next ring falls
    // inside. Bottom and right are painted last and so own the corners they share with top and
    // left.
    auto side = [&](COLORREF topLeft, COLORREF bottomRight) {
        if (flags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, topLeft);
        if (flags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), topLeft);
        if (flags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
        if (flags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    // FillSolidRect changes the background colour at each strip, so it is saved here and put back
    // after the rings.
    COLORREF bk = GetBkColor();
    // The outer ring must come before the inner one because each shrinks r. If raised and sunken
    // bits are both set for a ring, raised wins.
    if (edge & BDR_RAISEDOUTER) side(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER) side(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    if (edge & BDR_RAISEDINNER) side(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    else if (edge & BDR_SUNKENINNER) side(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    SetBkColor(bk);
    // The caller gets the area left inside the edges.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// Gives -1 when the point is outside the clip. Otherwise it returns the colour really stored,
// which on a monochrome bitmap can differ from the one asked for.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    CPoint p = ToDevice(x, y);
    if (!m_image || !EffectiveClip().contains(QPoint(p.x, p.y))) return COLORREF(-1);
    const int k = m_scale;
    // One device pixel covers a block of k x k image pixels.
    for (int iy = 0; iy < k; ++iy)
        for (int ix = 0; ix < k; ++ix) reinterpret_cast<uint32_t*>(m_image->scanLine(p.y * k + iy))[p.x * k + ix] = Rgb(color);
    // Must come before the read below, since it turns the pixel black or white on a monochrome
    // bitmap.
    Drawn(QRect(p.x, p.y, 1, 1));
    return RgbToColorRef(reinterpret_cast<const uint32_t*>(m_image->constScanLine(p.y * k))[p.x * k]);
}

// Checks the image bounds but not the clip, so clipped pixels can still be read. At a larger scale
// the top left pixel of the block stands for the whole.
COLORREF CDC::GetPixel(int x, int y) const {
    CPoint p = ToDevice(x, y);
    if (!m_image || !DeviceBounds().contains(p.x, p.y)) return COLORREF(-1);
    return RgbToColorRef(reinterpret_cast<const uint32_t*>(m_image->constScanLine(p.y * m_scale))[p.x * m_scale]);
}

// Refuses operations that need a source, as there is none to give. Negative sizes work, because
// ToDevice puts the edges in order.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    const uint8_t index = raster::RopIndex(rop);
    if (raster::UsesSource(index)) return FALSE;
    FillDevice(ToDevice(CRect(x, y, x + width, y + height)), ResolveBrush(m_state.brush), index);
    return TRUE;
}

// Returns a copy of the source pixels, with colours converted when exactly one side is monochrome.
// sourceRect is in the source's device pixels; parts of it beyond the image come out as 0. ok
// tells a missing source from an empty picture.
QImage CDC::SourceFor(CDC* src, const QRect& sourceRect, bool* ok) const {
    *ok = src && src->m_image;
    if (!*ok) return QImage();
    // At the source's own resolution.
    QImage part = src->m_image->copy(src->ToImage(sourceRect));
    part.setDevicePixelRatio(1);
    const bool srcMono = IsMono(src->m_image, src->m_state.bitmap);
    const bool dstMono = IsMono(m_image, m_state.bitmap);
    if (srcMono && !dstMono) {
        // Monochrome to colour: 0 becomes the text colour, 1 the background colour.
        const uint32_t text = Rgb(m_state.textColor), back = Rgb(m_state.bkColor);
        for (int y = 0; y < part.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) row[x] = (row[x] & 0xFFFFFF) ? back : text;
        }
    } else if (!srcMono && dstMono) {
        // Colour to monochrome: the source's background colour becomes 1, all else 0.
        const uint32_t back = Rgb(src->m_state.bkColor) & 0xFFFFFF;
        for (int y = 0; y < part.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == back ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return part;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop) {
    const uint8_t index = raster::RopIndex(rop);
    QRect dest = ToDevice(CRect(x, y, x + width, y + height));
    // Operations without a source work like PatBlt, so pSrcDC may be null for them.
    if (!raster::UsesSource(index)) {
        FillDevice(dest, ResolveBrush(m_state.brush), index);
        return TRUE;
    }
    if (!pSrcDC) return FALSE;
    CPoint s = pSrcDC->ToDevice(xSrc, ySrc);
    // Nothing is stretched here, so the source takes its size from the destination in device
    // pixels.
    QRect sourceRect(s.x, s.y, dest.width(), dest.height());
    QRect available = sourceRect.intersected(pSrcDC->DeviceBounds());
    if (available.isEmpty()) return FALSE;
    bool ok = false;
    QImage part = ToOwnScale(SourceFor(pSrcDC, available, &ok), *pSrcDC);
    if (!ok) return FALSE;
    // The target shrinks and moves with the part of the source that exists. If the source starts
    // at x = -5 and is 20 wide, 15 columns are copied and the target begins 5 pixels further
    // right.
    QRect target(dest.topLeft() + (available.topLeft() - sourceRect.topLeft()), available.size());
    Blit(target, &part, QPoint(0, 0), ResolveBrush(m_state.brush), index);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    const uint8_t index = raster::RopIndex(rop);
    if (!pSrcDC || !pSrcDC->m_image || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return FALSE;
    QRect dest = ToDevice(CRect(x, y, x + width, y + height));
    CPoint s = pSrcDC->ToDevice(xSrc, ySrc);
    QRect sourceRect = Normalized(s.x, s.y, s.x + srcWidth, s.y + srcHeight);
    bool ok = false;
    QImage part = SourceFor(pSrcDC, sourceRect, &ok);
    if (!ok) return FALSE;
    // A mirrored size on either side flips the picture.
    const bool flipX = (width < 0) != (srcWidth < 0), flipY = (height < 0) != (srcHeight < 0);
    // In image pixels of this DC: the source is stretched straight from its own resolution, which
    // makes a ToOwnScale step needless.
    const QSize size = ToImage(dest).size();
    QImage scaled(size, QImage::Format_RGB32);
    if (m_state.stretchMode == HALFTONE) {
        // Smooth scaling blends neighbouring pixels, so it can give colours the source does not
        // have.
        scaled = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        scaled = scaled.mirrored(flipX, flipY);
    } else {
        for (int dy = 0; dy < size.height(); ++dy) {
            // Each target row takes the source row at the same fraction: 3 rows onto 6 give 0, 0,
            // 1, 1, 2, 2. The 64-bit product keeps large sizes from overflowing. Flipping counts
            // from the last row.
            int sy = int(int64_t(dy) * part.height() / size.height());
            if (flipY) sy = part.height() - 1 - sy;
            const auto* srow = reinterpret_cast<const uint32_t*>(part.constScanLine(sy));
            auto* drow = reinterpret_cast<uint32_t*>(scaled.scanLine(dy));
            for (int dx = 0; dx < size.width(); ++dx) {
                int sx = int(int64_t(dx) * part.width() / size.width());
                if (flipX) sx = part.width() - 1 - sx;
                drow[dx] = srow[sx];
            }
        }
    }
    Blit(dest, &scaled, QPoint(0, 0), ResolveBrush(m_state.brush), index);
    return TRUE;
}

QFont CDC::CurrentQFont() const { return m_state.font ? m_state.font->font : QFont(); }

namespace {
// A negative count means text ending in a zero byte. Otherwise count is a number of UTF-8 bytes,
// not of characters.
QString TextOf(const char* text, int count) {
    if (!text) return QString();
    return count < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, count);
}

// The text as shown when "&" marks the next character (and "&&" stands for "&").
QString WithoutPrefixes(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps past the mark so that the next character is added as it is: "&File" gives "File"
        // and "A&&B" gives "A&B". A lone "&" at the end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}
}  // namespace

// The last parameter, the array of character distances, is ignored; the font's own advances are
// used.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const CRect* rect, const char* text, int count, const int*) {
    if (!m_image) return FALSE;
    // Comes before the test for empty text, so a call without text can serve just to fill the
    // rectangle.
    if (rect && (options & ETO_OPAQUE)) FillDevice(ToDevice(*rect), Solid(m_state.bkColor), raster::RopIndex(PATCOPY));
    QString str = TextOf(text, count);
    if (str.isEmpty()) return TRUE;
    QFont font = CurrentQFont();
    QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(str), height = fm.height(), ascent = fm.ascent();
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces the x and y passed in.
    if (updateCp) {
        x = m_state.position.x;
        y = m_state.position.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask of the horizontal field and
    // the masked value is compared whole; testing single bits would confuse the two. TA_BASELINE
    // and TA_BOTTOM are related in the same way below.
    switch (m_state.textAlign & TA_CENTER) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
    }
    int top = y;
    switch (m_state.textAlign & TA_BASELINE) {
    case TA_BASELINE: top = y - ascent; break;
    case TA_BOTTOM: top = y - height; break;
    default: break;
    }
    CPoint d = ToDevice(left, top);
    QRect cell(d.x, d.y, width, height);
    QRegion clip = EffectiveClip();
    if (rect && (options & ETO_CLIPPED)) clip &= ToDevice(*rect);
    // Skipped when the opaque rectangle was already filled above. It calls raster::Blit directly
    // because the clip may be narrowed by ETO_CLIPPED, which the member Blit does not know of.
    if (m_state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        raster::Blit(*m_image, ToImage(cell), ToImage(clip), nullptr, QPoint(), Solid(m_state.bkColor), raster::RopIndex(PATCOPY));
    {
        // The inner scope ends the painter before Drawn touches the pixels of the same image.
        QPainter painter(m_image);
        // The clip stays in device pixels, as QPainter applies the image's device pixel ratio
        // itself.
        painter.setClipRegion(clip);
        painter.setFont(font);
        painter.setPen(QColor(QRgb(Rgb(m_state.textColor))));
        // drawText places the baseline, hence the ascent added to the top of the cell.
        painter.drawText(QPoint(d.x, d.y + ascent), str);
    }
    if (updateCp) {
        // Moves the position to where the next piece of text joins on: forwards for left
        // alignment, backwards for right. Centred text leaves it alone.
        if ((m_state.textAlign & TA_CENTER) == TA_LEFT) m_state.position.x += width;
        else if ((m_state.textAlign & TA_CENTER) == TA_RIGHT) m_state.position.x -= width;
    }
    Drawn(cell);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) { return ExtTextOut(x, y, 0, nullptr, text, count); }

// Needs no image, so text can be measured before one is attached.
CSize CDC::GetTextExtent(const char* text, int count) const {
    QFontMetrics fm(CurrentQFont());
    return ToLogicalSize(CSize(fm.horizontalAdvance(TextOf(text, count)), fm.height()));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm) return FALSE;
    QFont font = CurrentQFont();
    QFontMetrics fm(font);
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    // A font set by point size has no pixel size of its own (Qt gives -1), so QFontInfo supplies
    // the size in use. With ascent 13, descent 3 and a size of 13, the internal leading is 3.
    int em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - em);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font.weight();
    tm->tmItalic = font.italic();
    tm->tmUnderlined = font.underline();
    tm->tmStruckOut = font.strikeOut();
    tm->tmPitchAndFamily = m_state.font ? m_state.font->logFont.lfPitchAndFamily : 0;
    tm->tmCharSet = m_state.font ? m_state.font->logFont.lfCharSet : 0;
    return TRUE;
}

int CDC::DrawText(const char* text, int count, CRect* rect, UINT format) {
    if (!rect) return 0;
    QString str = TextOf(text, count);
    int flags = 0;
    // DT_CENTER wins over DT_RIGHT when both are given.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Vertical alignment counts only for a single line; other text starts at the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    QFont font = CurrentQFont();
    QFontMetrics fm(font);
    QRect device = ToDevice(*rect);
    // An empty rectangle, usual when only measuring, is replaced by a very large one (1 << 20
    // pixels each way) so that it does not limit or wrap the text.
    QRect bounds = fm.boundingRect(device.isEmpty() ? QRect(device.topLeft(), QSize(1 << 20, 1 << 20)) : device, flags, str);
    // Measuring changes the rectangle and draws nothing. It comes before the image test, so it
    // works without an image.
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the width it was given and only the height follows the text.
        if (format & DT_WORDBREAK) {
            rect->bottom = rect->top + bounds.height();
        } else {
            // One line is as wide as its characters' advances, as GetTextExtent measures it.
            QString shown = (format & DT_NOPREFIX) ? str : WithoutPrefixes(str);
            rect->right = rect->left + fm.horizontalAdvance(shown);
            rect->bottom = rect->top + bounds.height();
        }
        return bounds.height();
    }
    if (!m_image) return 0;
    QRegion clip = EffectiveClip();
    if (m_state.bkMode == OPAQUE)
        raster::Blit(*m_image, ToImage(bounds.intersected(device)), ToImage(clip), nullptr, QPoint(), Solid(m_state.bkColor), raster::RopIndex(PATCOPY));
    {
        QPainter painter(m_image);
        painter.setClipRegion(clip);
        painter.setFont(font);
        painter.setPen(QColor(QRgb(Rgb(m_state.textColor))));
        painter.drawText(device, flags, str);
    }
    // Covers text reaching outside the rectangle, which DT_NOCLIP allows, as well as the rectangle
    // itself.
    Drawn(bounds.united(device));
    return bounds.height();
}

// The pixels per inch come from the metrics service, and SetMapMode builds the fixed modes from
// the values returned here.
int CDC::GetDeviceCaps(int index) const {
    CSize dpi = AfxGetMetrics().PixelsPerInch();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // Pixels to millimetres, with 25.4 written as 254 / 10 to stay in integers: 1920 pixels at 96
    // per inch give 1920 * 254 / 960 = 508.
    case HORZSIZE: return dpi.cx > 0 ? GetSystemMetrics(SM_CXSCREEN) * 254 / (dpi.cx * 10) : 0;
    case VERTSIZE: return dpi.cy > 0 ? GetSystemMetrics(SM_CYSCREEN) * 254 / (dpi.cy * 10) : 0;
    case BITSPIXEL: return IsMono(m_image, m_state.bitmap) ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX: return dpi.cx;
    case LOGPIXELSY: return dpi.cy;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

namespace {
// One shared pixel for DCs whose window has no host. It gives them a valid image to measure and
// paint with, while their empty base clip leaves no area to draw on.
QImage& Scratch() {
    static QImage image(1, 1, QImage::Format_RGB32);
    return image;
}
}  // namespace

// Takes the area to repaint from the host and makes it the base clip, so painting stays within it.
// Without a host the DC is still usable, but draws nowhere.
CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
    auto* host = pWnd ? qobject_cast<CWndHost*>(pWnd->GetSafeHwnd()) : nullptr;
    if (!host) {
        AttachImage(&Scratch());
        SetBaseClip(QRegion());
        return;
    }
    // The guard becomes null when the host is destroyed, so a DC that outlives its window no
    // longer calls it.
    QPointer<CWndHost> guard(host);
    AttachImage(&host->Backing(), [guard](const QRect& r) {
        if (guard) guard->ShowDrawn(r);
    });
    bool erase = false;
    QRegion region = host->BeginPaint(&erase);
    // Must be set before WM_ERASEBKGND is sent below, because the handler draws with this same DC.
    SetBaseClip(region);
    QRect box = region.boundingRect();
    m_ps.rcPaint = box.isEmpty() ? CRect() : CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    // The pointer is cast to CDC* first, since passing it through WPARAM loses its type. fErase
    // ends up TRUE only if erasing was due and the handler returned 0, which leaves the background
    // to the painting code.
    m_ps.fErase = erase ? !pWnd->SendMessage(WM_ERASEBKGND, WPARAM(static_cast<CDC*>(this))) : FALSE;
}

CPaintDC::~CPaintDC() = default;

// Covers the whole client area at any time. Unlike CPaintDC, it does not call BeginPaint and sends
// no erase message.
CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd) {
    auto* host = pWnd ? qobject_cast<CWndHost*>(pWnd->GetSafeHwnd()) : nullptr;
    if (!host) {
        AttachImage(&Scratch());
        SetBaseClip(QRegion());
        return;
    }
    QPointer<CWndHost> guard(host);
    AttachImage(&host->Backing(), [guard](const QRect& r) {
        if (guard) guard->ShowDrawn(r);
    });
    SetBaseClip(QRegion(host->ClientRect()));
}
