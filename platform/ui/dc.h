// CDC: a device context over a 32-bit image: a window's retained backing image (CPaintDC,
// CClientDC, CWindowDC), or the bitmap selected into a memory DC. It draws with the Windows
// conventions: the mapping modes (text, the fixed metric and English ones, isotropic and
// anisotropic) with window and viewport origins and extents, lines without their last
// point, rectangles whose right and bottom edges lie outside, the raster operations of PatBlt and
// BitBlt and the binary ones of the pen, solid, hatched and pattern brushes tiled from the brush
// origin (monochrome patterns and hatches in the text and background colours), a clip region,
// SaveDC and RestoreDC, and text with measured extents. Drawing into a window's image is shown at
// once.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/raster_ops.h"
#include "platform/ui/win_messages.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class CWndHost;

// Raster codes of PatBlt and BitBlt.
enum : DWORD {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062,
};
// Binary raster codes of the pen (SetROP2).
enum : int {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
    R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int {
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
    MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
};
enum : UINT {
    TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };
enum : UINT {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000,
};
enum : UINT {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9,
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF, BF_ADJUST = 0x2000,
};
enum : int {
    TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
    NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104,
};
enum : int { DT_RASDISPLAY = 1, RC_BITBLT = 0x1, RC_STRETCHBLT = 0x800, RC_DI_BITMAP = 0x80 };
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

struct TEXTMETRIC {
    LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
    LONG tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0;
    BYTE tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 0;
};

struct PAINTSTRUCT {
    BOOL fErase = FALSE;
    CRect rcPaint;
};

class CDC : public CObject {
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory DC: draws into the bitmap selected into it (a 1 x 1 monochrome one at first).
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    // Draws into an image; drawn(rect) hears of every change (in device pixels). An image with a
    // device pixel ratio of k (a whole number) has k x k image pixels per device pixel: lines,
    // fills and patterns cover them all, text and stretched pictures use the finer grid.
    void AttachImage(QImage* image, std::function<void(const QRect&)> drawn = {});
    QImage* GetImage() const { return m_image; }

    // Coordinates: device = (logical - window origin) x viewport extent / window extent + viewport
    // origin, rounded to the nearest pixel. The fixed modes map their unit through the screen's
    // pixels per inch with y upwards; only the isotropic and anisotropic modes take extents, and
    // the isotropic one keeps both scales equal by shrinking the viewport extent. Pen widths and
    // font heights stay in device pixels. An unknown mode is refused (0) and reported.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(CSize size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_state.windowExt; }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(CSize size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_state.viewportExt; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    void LPtoDP(CPoint* points, int count = 1) const;
    void LPtoDP(CRect* rect) const;
    void DPtoLP(CPoint* points, int count = 1) const;
    void DPtoLP(CRect* rect) const;

    // Attributes.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    int SetROP2(int rop2);
    int GetROP2() const { return m_state.rop2; }
    // In device pixels.
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(CPoint p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const { return m_state.brushOrg; }
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }

    // Objects: each returns the one selected before (objects of the DC's own, valid while the DC
    // lives, for objects that were not selected through these calls).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen();
    CBrush* GetCurrentBrush();
    CFont* GetCurrentFont();
    CBitmap* GetCurrentBitmap();

    int SaveDC();
    // A level from SaveDC, or -1 for the last one saved.
    BOOL RestoreDC(int nSavedDC);

    // Clipping, in logical coordinates.
    int GetClipBox(CRect* rect) const;
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const CRect* rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(const CRect* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    // Device coordinates; null removes the clip region.
    int SelectClipRgn(CRgn* region);
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(const CRect* rect) const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    BOOL Polyline(const CPoint* points, int count);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const CRect* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    void FillRect(const CRect* rect, CBrush* brush);
    void FrameRect(const CRect* rect, CBrush* brush);
    void InvertRect(const CRect* rect);
    // Sets the background colour, as the framework's version does.
    void FillSolidRect(const CRect* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(const CRect* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const CRect* rect);
    BOOL DrawEdge(CRect* rect, UINT edge, UINT flags);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);

    // Text.
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.c_str(), text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, const CRect* rect, const char* text, int count, const int* widths = nullptr);
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.c_str(), text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    int DrawText(const char* text, int count, CRect* rect, UINT format);
    int DrawText(const CString& text, CRect* rect, UINT format) { return DrawText(text.c_str(), text.GetLength(), rect, format); }

    int GetDeviceCaps(int index) const;

protected:
    // The device clip a window DC starts with (its client area, or the region being painted).
    void SetBaseClip(const QRegion& region);
    QRegion EffectiveClip() const;
    // Image pixels per device pixel, each way.
    int Scale() const { return m_scale; }

private:
    struct State {
        CPoint viewportOrg, windowOrg, brushOrg, position;
        int mapMode = MM_TEXT;
        CSize windowExt{1, 1}, viewportExt{1, 1};
        COLORREF textColor = 0, bkColor = 0xFFFFFF;
        int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE;
        UINT textAlign = 0;
        std::shared_ptr<const CPenData> pen;
        std::shared_ptr<const CBrushData> brush;
        std::shared_ptr<const CFontData> font;
        std::shared_ptr<CBitmapData> bitmap;
        bool hasClip = false;
        QRegion clip;   // device coordinates
    };

    CPoint ToDevice(int x, int y) const;
    CSize ToLogicalSize(CSize device) const;
    void AdjustIsotropic();
    QRect ToDevice(const CRect& rect) const;
    raster::Pattern ResolveBrush(const std::shared_ptr<const CBrushData>& brush) const;
    raster::Pattern Solid(COLORREF color) const;
    // source, when given, is at the image's resolution: Scale() pixels per device pixel.
    void Blit(const QRect& device, const QImage* source, QPoint sourceTopLeft, const raster::Pattern& pattern, uint8_t index);
    QRect DeviceBounds() const;
    QRect ToImage(const QRect& device) const;
    QRegion ToImage(const QRegion& device) const;
    raster::Pattern ToImage(const raster::Pattern& device) const;
    // The source's pixels of a device rectangle of it, resampled to this DC's scale.
    QImage ToOwnScale(const QImage& part, const CDC& src) const;
    void FillDevice(const QRect& device, const raster::Pattern& pattern, uint8_t index);
    void PenLine(CPoint fromDevice, CPoint toDevice);
    void Drawn(const QRect& device);
    QImage SourceFor(CDC* src, const QRect& sourceRect, bool* ok) const;
    QFont CurrentQFont() const;
    template <class T, class D> T* Previous(std::vector<std::unique_ptr<CGdiObject>>& keep, const std::shared_ptr<D>& data);

    QImage* m_image = nullptr;
    std::function<void(const QRect&)> m_drawn;
    QRegion m_baseClip;
    bool m_hasBaseClip = false;
    State m_state;
    std::vector<State> m_saved;
    std::vector<std::unique_ptr<CGdiObject>> m_previous;
    std::unique_ptr<CBitmap> m_defaultBitmap;
    bool m_memory = false;
    int m_scale = 1;
};

// A DC on a window's image for the length of a paint: its clip is the region being painted,
// which is valid afterwards; the background was erased (WM_ERASEBKGND) when it was asked for.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    CWnd* m_pWnd;
};

// A DC on a window's client area, outside a paint.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);

protected:
    CWnd* m_pWnd;
};

// A window's image; windows have no frame of their own to draw, so it is the client area.
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};
