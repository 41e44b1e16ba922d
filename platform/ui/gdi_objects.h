// The drawing objects of the device context: pens, brushes (solid, hatched, pattern), fonts,
// bitmaps and regions, with their Windows creation calls. An object's data is shared: a device
// context that selects it keeps it alive, and a pattern brush keeps its own copy of the bitmap,
// as Windows does. Stock objects are got by their numbers (GetStockObject).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/res_id.h"
#include "platform/base/runtime_class.h"
#include "platform/ui/win_defs.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>

class CDC;

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
enum : int {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
};
enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900 };
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50 };
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

struct LOGFONT {
    LONG lfHeight = 0;     // below 0: the character height in pixels; above 0: the cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
    BYTE lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
typedef LOGFONT* LPLOGFONT;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    CPoint lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};

struct BITMAP {
    LONG bmType = 0, bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
    WORD bmPlanes = 1, bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// A bitmap's pixels: 32-bit RGB, or black and white for a monochrome bitmap.
struct CBitmapData {
    QImage image;
    bool monochrome = false;
};

struct CBrushData {
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<const CBitmapData> pattern;
};

struct CPenData {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct CFontData {
    LOGFONT logFont;
    QFont font;
};

class CGdiObject : public CObject {
public:
    ~CGdiObject() override = default;
    virtual BOOL DeleteObject() = 0;
    virtual const void* GetSafeHandle() const = 0;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    int GetLogPen(LOGPEN* logPen) const;
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_data.get(); }
    static CPen* FromStock(int index);

    std::shared_ptr<const CPenData> m_data;
};

class CBitmap : public CGdiObject {
public:
    // A bitmap resource of the resource chain; a one-bit bitmap stays monochrome.
    BOOL LoadBitmap(const CResId& name);
    // Rows of bits in the Windows layout (each padded to 16 bits); one plane of 1 or 32 bits.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(CDC* pDC, int width, int height);
    // A 32-bit bitmap with the image's pixels.
    BOOL CreateFromImage(const QImage& image);
    int GetBitmap(BITMAP* bitmap) const;
    CSize GetSize() const;
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_data.get(); }
    const QImage* GetImage() const { return m_data ? &m_data->image : nullptr; }

    std::shared_ptr<CBitmapData> m_data;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateSysColorBrush(int index);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    int GetLogBrush(LOGBRUSH* logBrush) const;
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_data.get(); }
    static CBrush* FromStock(int index);

    std::shared_ptr<const CBrushData> m_data;
};

class CFont : public CGdiObject {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // Height in tenths of a point at the screen's resolution.
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* logFont) const;
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_data.get(); }
    static CFont* FromStock(int index);

    std::shared_ptr<const CFontData> m_data;
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(const CRect* rect);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    int GetRgnBox(CRect* rect) const;
    int OffsetRgn(int dx, int dy);
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_valid ? this : nullptr; }

    QRegion m_region;
    bool m_valid = false;
};

CGdiObject* GetStockObject(int index);
// A solid brush of a system colour, shared.
CBrush* GetSysColorBrush(int index);
// The Qt font of a logical font (a negative height is the character height in pixels).
QFont FontFromLogFont(const LOGFONT& logFont);
// The 8 x 8 hatch of a style: bit 7 of row y is pixel (0, y).
const BYTE* HatchRows(int style);
