/*
 * Implements pens, brushes, bitmaps, fonts and regions on top of Qt types and plain data. Apart
 * from regions, a Create method fills a new shared data block and puts it in m_data at the end, so
 * a refused call keeps the object as it was and others holding the earlier block see no change.
 * DeleteObject lets go of this object's hold and returns FALSE if there was none. Regions keep a
 * QRegion by value with a flag that tells an empty region from none. Stock objects and system
 * colour brushes come from process-wide caches, and callers borrow the pointers.
 */
#include "platform/ui/gdi_objects.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_image.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/sys_colors.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Rows of the hatch styles; bit 7 is the leftmost pixel.
const BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // bottom left to top right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Used for colour bitmaps as well as monochrome ones. The fill is needed because a new QImage has
// undefined pixels.
QImage MonoImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}  // namespace

// A style out of range gets the horizontal rows, so the caller can read eight bytes whatever it
// passed.
const BYTE* HatchRows(int style) {
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return kHatches[0];
    return kHatches[style];
}

// Just the low four bits of the style are kept, and a width of 0 or less becomes 1.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    auto data = std::make_shared<CPenData>();
    data->style = style & 0xF;
    data->width = width < 1 ? 1 : width;
    data->color = color;
    m_data = data;
    return TRUE;
}

// The width is in the x part of the point; y is not used.
BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
    return logPen && CreatePen(int(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

// Returns the values as CreatePen adjusted them, so a pen made with width 0 reports 1. The result
// is the size written, or 0 for failure.
int CPen::GetLogPen(LOGPEN* logPen) const {
    if (!m_data || !logPen) return 0;
    logPen->lopnStyle = UINT(m_data->style);
    logPen->lopnWidth = CPoint(m_data->width, 0);
    logPen->lopnColor = m_data->color;
    return int(sizeof(LOGPEN));
}

BOOL CPen::DeleteObject() {
    if (!m_data) return FALSE;
    m_data.reset();
    return TRUE;
}

// The cast gives null if the index names a stock object of another kind, such as a brush.
CPen* CPen::FromStock(int index) { return dynamic_cast<CPen*>(GetStockObject(index)); }

// The header is read apart from the image because the decoded image is brought to 32 bits and can
// no longer tell that the resource had one bit per pixel.
BOOL CBitmap::LoadBitmap(const CResId& name) {
    ResBytes dib = AfxGetResourceChain().FindData(CResId(RT_BITMAP), name);
    CDibInfo info;
    if (dib.empty() || !ReadDibInfo(dib, info)) return FALSE;
    QImage image = LoadResBitmap(name);
    if (image.isNull()) return FALSE;
    auto data = std::make_shared<CBitmapData>();
    data->monochrome = info.bitCount == 1;
    // Must come before the loop below, which writes each pixel as a 32-bit value.
    image = image.convertToFormat(QImage::Format_RGB32);
    if (data->monochrome) {
        // Black and white by brightness, whatever the two palette colours were.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            // The threshold is half brightness. Qt weighs the channels 11, 16 and 5 out of 32, so
            // pure red gives 87 and turns black, while yellow gives 215 and turns white.
            for (int x = 0; x < image.width(); ++x) row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    data->image = image;
    m_data = data;
    return TRUE;
}

// Accepts one plane with 1 or 32 bits per pixel and refuses anything else. Null bits leave the
// bitmap black.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return FALSE;
    auto data = std::make_shared<CBitmapData>();
    data->monochrome = bitsPerPixel == 1;
    data->image = MonoImage(width, height);
    if (bits) {
        const auto* bytes = static_cast<const uint8_t*>(bits);
        if (data->monochrome) {
            // Monochrome rows are padded to 16 bits: a width of 16 takes 2 bytes and a width of 17
            // takes 4.
            const int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(data->image.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    // The highest bit is the leftmost pixel, so x = 10 is bit 5 of the row's
                    // second byte. A set bit is white.
                    bool set = (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1;
                    row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
        } else {
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(data->image.scanLine(y));
                std::memcpy(row, bytes + size_t(y) * size_t(width) * 4, size_t(width) * 4);
                // The format expects the top byte to be 0xFF, while callers may pass anything
                // there.
                for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
            }
        }
    }
    m_data = data;
    return TRUE;
}

// The device context is not consulted: the result is a black 32-bit image whatever the context
// holds.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    auto data = std::make_shared<CBitmapData>();
    data->image = MonoImage(width, height);
    m_data = data;
    return TRUE;
}

BOOL CBitmap::CreateFromImage(const QImage& image) {
    if (image.isNull()) return FALSE;
    auto data = std::make_shared<CBitmapData>();
    data->image = image.convertToFormat(QImage::Format_RGB32);
    m_data = data;
    return TRUE;
}

// Describes the bitmap as its creator saw it and not as it is stored: a monochrome one 17 pixels
// wide reports 1 bit and 4 bytes a row, a colour one 32 bits and 68 bytes. The pixel pointer is
// null, so pixels cannot be reached this way.
int CBitmap::GetBitmap(BITMAP* bitmap) const {
    if (!m_data || !bitmap) return 0;
    bitmap->bmType = 0;
    bitmap->bmWidth = m_data->image.width();
    bitmap->bmHeight = m_data->image.height();
    bitmap->bmPlanes = 1;
    bitmap->bmBitsPixel = m_data->monochrome ? 1 : 32;
    bitmap->bmWidthBytes = m_data->monochrome ? ((bitmap->bmWidth + 15) / 16) * 2 : bitmap->bmWidth * 4;
    bitmap->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

CSize CBitmap::GetSize() const {
    return m_data ? CSize(m_data->image.width(), m_data->image.height()) : CSize();
}

BOOL CBitmap::DeleteObject() {
    if (!m_data) return FALSE;
    m_data.reset();
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    auto data = std::make_shared<CBrushData>();
    data->style = BS_SOLID;
    data->color = color;
    m_data = data;
    return TRUE;
}

// An unknown hatch is refused here, whereas HatchRows falls back to the horizontal one.
BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    if (index < HS_HORIZONTAL || index > HS_DIAGCROSS) return FALSE;
    auto data = std::make_shared<CBrushData>();
    data->style = BS_HATCHED;
    data->hatch = index;
    data->color = color;
    m_data = data;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    if (!bitmap || !bitmap->m_data) return FALSE;
    auto data = std::make_shared<CBrushData>();
    data->style = BS_PATTERN;
    // The brush keeps its own copy: later drawing into the bitmap does not change it.
    data->pattern = std::make_shared<CBitmapData>(*bitmap->m_data);
    m_data = data;
    return TRUE;
}

// The colour is looked up now; a later change of the system colour does not reach the brush.
BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }

// Solid, hatched and null brushes can be described this way. A pattern brush is refused and has to
// go through CreatePatternBrush.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush) return FALSE;
    switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(logBrush->lbHatch), logBrush->lbColor);
    // A null brush still has a data block, which sets it apart from a brush that was not created.
    case BS_NULL: {
        auto data = std::make_shared<CBrushData>();
        data->style = BS_NULL;
        m_data = data;
        return TRUE;
    }
    default: return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    if (!m_data || !logBrush) return 0;
    logBrush->lbStyle = UINT(m_data->style);
    logBrush->lbColor = m_data->color;
    logBrush->lbHatch = uintptr_t(m_data->hatch);
    return int(sizeof(LOGBRUSH));
}

BOOL CBrush::DeleteObject() {
    if (!m_data) return FALSE;
    m_data.reset();
    return TRUE;
}

CBrush* CBrush::FromStock(int index) { return dynamic_cast<CBrush*>(GetStockObject(index)); }

// Turns a LOGFONT into a QFont. It starts from the application's font when there is one, so
// whatever the structure leaves open, such as a height or weight of 0, keeps that font's value.
QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font;
    if (QGuiApplication::instance()) font = QGuiApplication::font();
    // The length is bounded by the field because a name that fills it has no terminator.
    QString face = QString::fromUtf8(lf.lfFaceName, int(strnlen(lf.lfFaceName, sizeof(lf.lfFaceName))));
    // The high four bits hold the family, used as a hint for finding a substitute; the low two
    // bits tested below hold the pitch.
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case FF_SWISS: font.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: font.setStyleHint(QFont::Monospace); break;
    case FF_SCRIPT: font.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: font.setStyleHint(QFont::Decorative); break;
    default: break;
    }
    if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) font.setFixedPitch(true);
    // A face name wins. Without one, a family hint picks the default family for that style, since
    // the application font's own family would otherwise stay in force.
    if (!face.isEmpty()) font.setFamilies({face});
    else if (font.styleHint() != QFont::AnyStyle) font.setFamilies({font.defaultFamily()});
    // A negative height is the character height and is used directly: -13 gives 13 pixels.
    if (lf.lfHeight < 0) {
        font.setPixelSize(int(-lf.lfHeight));
    } else if (lf.lfHeight > 0) {
        // A cell height: the character height is what is left without the internal leading.
        font.setPixelSize(int(lf.lfHeight));
        QFontMetrics fm(font);
        // The font is first measured at the full height and then scaled down. For a height of 20
        // whose trial cell measures 25, the size becomes 20 * 20 / 25 = 16.
        int cell = fm.ascent() + fm.descent();
        if (cell > 0 && cell != lf.lfHeight)
            font.setPixelSize(std::max(1, int(lf.lfHeight * lf.lfHeight / cell)));
    }
    // Clamped to the range of weights that Qt accepts.
    if (lf.lfWeight > 0) font.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// Packs the arguments into a LOGFONT. Width, escapement, orientation, character set, precisions
// and quality are kept for GetLogFont but play no part in the QFont.
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

// Keeps the request beside the font made from it, so GetLogFont returns what was asked for and not
// what Qt found.
BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return FALSE;
    auto data = std::make_shared<CFontData>();
    data->logFont = *logFont;
    data->font = FontFromLogFont(*logFont);
    m_data = data;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC*) {
    LOGFONT lf;
    int dpi = AfxGetMetrics().PixelsPerInch().cy;
    // The size is in tenths of a point, and 720 of those make an inch: 120 at 96 pixels per inch
    // gives 120 * 96 / 720 = 16. The minus sign marks a character height.
    lf.lfHeight = -MulDiv(pointSize, dpi, 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    if (!m_data || !logFont) return 0;
    *logFont = m_data->logFont;
    return int(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject() {
    if (!m_data) return FALSE;
    m_data.reset();
    return TRUE;
}

CFont* CFont::FromStock(int index) { return dynamic_cast<CFont*>(GetStockObject(index)); }

// The corners may come in any order. An empty rectangle makes a valid region with nothing in it,
// which is different from no region.
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    CRect rect(l, t, r, b);
    rect.NormalizeRect();
    m_region = rect.IsRectEmpty() ? QRegion() : QRegion(rect.left, rect.top, rect.Width(), rect.Height());
    m_valid = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const CRect* rect) {
    return rect && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

namespace {
int RegionKind(const QRegion& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// The second region may be null just for a copy. Each result is computed before it is assigned, so
// this region may also be one of the sources. An unknown mode leaves it unchanged.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!a || (!b && mode != RGN_COPY)) return RGN_ERROR;
    switch (mode) {
    case RGN_AND: m_region = a->m_region.intersected(b->m_region); break;
    case RGN_OR: m_region = a->m_region.united(b->m_region); break;
    case RGN_XOR: m_region = a->m_region.xored(b->m_region); break;
    case RGN_DIFF: m_region = a->m_region.subtracted(b->m_region); break;
    case RGN_COPY: m_region = a->m_region; break;
    default: return RGN_ERROR;
    }
    m_valid = true;
    return RegionKind(m_region);
}

int CRgn::GetRgnBox(CRect* rect) const {
    if (!m_valid) return RGN_ERROR;
    QRect box = m_region.boundingRect();
    // The right and bottom edges are exclusive, so they are computed from the size; QRect::right()
    // would give 19 for a region from 10 to 20.
    if (rect) *rect = box.isEmpty() ? CRect() : CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    return RegionKind(m_region);
}

int CRgn::OffsetRgn(int dx, int dy) {
    if (!m_valid) return RGN_ERROR;
    m_region.translate(dx, dy);
    return RegionKind(m_region);
}

BOOL CRgn::DeleteObject() {
    if (!m_valid) return FALSE;
    m_region = QRegion();
    m_valid = false;
    return TRUE;
}

// Makes each object on first request and returns the same pointer afterwards. Callers share it, so
// they must neither delete it nor call DeleteObject on it. The map has no lock, so calls have to
// stay on one thread.
CGdiObject* GetStockObject(int index) {
    // Kept for the life of the process (fonts must not outlive the Qt application at exit).
    static auto* stock = new std::map<int, CGdiObject*>;
    auto it = stock->find(index);
    if (it != stock->end()) return it->second;
    std::unique_ptr<CGdiObject> object;
    auto brush = [](COLORREF c) { auto b = std::make_unique<CBrush>(); b->CreateSolidBrush(c); return b; };
    auto pen = [](int style, COLORREF c) { auto p = std::make_unique<CPen>(); p->CreatePen(style, 1, c); return p; };
    switch (index) {
    case WHITE_BRUSH: object = brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: object = brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: object = brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: object = brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: object = brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: {
        auto b = std::make_unique<CBrush>();
        LOGBRUSH lb;
        lb.lbStyle = BS_NULL;
        b->CreateBrushIndirect(&lb);
        object = std::move(b);
        break;
    }
    case WHITE_PEN: object = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: object = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: object = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: case DEFAULT_GUI_FONT: {
        auto f = std::make_unique<CFont>();
        LOGFONT lf;
        bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
        lf.lfPitchAndFamily = fixed ? BYTE(FIXED_PITCH | FF_MODERN) : BYTE(VARIABLE_PITCH | FF_SWISS);
        // The proportional fonts follow the application's font, which needs a Qt application.
        // Before one exists they get the fixed height of 13 pixels, and the cache keeps that font
        // from then on.
        if (!fixed && QGuiApplication::instance()) {
            QFontInfo info(QGuiApplication::font());
            lf.lfHeight = -info.pixelSize();
            QByteArray family = info.family().toUtf8();
            std::strncpy(lf.lfFaceName, family.constData(), sizeof(lf.lfFaceName) - 1);
        } else {
            lf.lfHeight = -13;
        }
        lf.lfWeight = FW_NORMAL;
        f->CreateFontIndirect(&lf);
        object = std::move(f);
        break;
    }
    // An unknown index returns before the cache is touched, so no null entry is stored.
    default: return nullptr;
    }
    CGdiObject* result = object.release();
    (*stock)[index] = result;
    return result;
}

CBrush* GetSysColorBrush(int index) {
    static auto* brushes = new std::map<int, CBrush*>;
    // The reference points into the map, where a new index starts as null, so filling the slot
    // stores the brush.
    CBrush*& slot = (*brushes)[index];
    if (!slot) {
        slot = new CBrush;
        // The colour is read at the first request; later calls return the same brush without
        // asking again.
        slot->CreateSolidBrush(GetSysColor(index));
    }
    return slot;
}
