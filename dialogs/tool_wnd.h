// CToolWnd: the popup window of a tool dialog that shows one placed image at a size that keeps the
// image's aspect ratio: sized from a screen area when it is made, held to the aspect while it is
// sized, with Esc, Enter and closing reported to its notify target (codes 2, 1, 2). The tile split
// and crop tracker windows derive from it.
#pragma once

#include "dialogs/notify_target.h"
#include "platform/ui/wnd.h"

class CAbstImg;
class CMenu;
class CPlacedImg;

// System menu commands.
enum : UINT {
    SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130,
};

// Draws a placed image into a rectangle of a device context with a raster operation. The job view's
// item drawing registers itself; without it a tool window shows its background only.
using ToolItemDrawer = void (*)(CPlacedImg* item, CDC* dc, const CRect& rect, int flags, DWORD rop);
void SetToolItemDrawer(ToolItemDrawer drawer);

// The size of a placed image's image: flag 2 its source size, else its output size; width and height
// exchanged for a quarter turn when flag 4 is set with the output size, or clear with the source size.
CSize ToolImageSize(const CAbstImg* image, int flags);

class CToolWnd : public CWnd {
public:
    enum : int { FLAG_SOURCE_SIZE = 2, FLAG_ORIENTATION = 4 };

    CToolWnd(CPlacedImg* item, BOOL sourceSize, BOOL orientation);

    // A popup owned by the owner's window, placed by InitialRect for `area` square inches.
    BOOL Create(CWnd* owner, DWORD style, int area, DWORD exStyle);
    void SetNotify(UINT id, CCmdTarget* target) { m_notify.Set(id, target); }
    void Notify(int code) { m_notify.Notify(code); }
    CPlacedImg* GetItem() const { return m_pItem; }
    // The item is about to go: nothing of it is drawn or read from now on.
    void ReleaseItem() { m_pItem = nullptr; }

    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    CSize GetDisplaySize() const { return CSize(m_nDisplayWidth, m_nDisplayHeight); }
    int ImageToClientX(double v) const;
    int ImageToClientY(double v) const;
    int ClientToImageX(double v) const;
    int ClientToImageY(double v) const;
    CRect ImageToClient(const CRect& r) const;
    CRect ClientToImage(const CRect& r) const;

    virtual void FitAspect(int w, int h, int* outW, int* outH);
    virtual void InitialRect(CRect* out, CWnd* owner, int area);
    virtual void MoveTo(const CRect& rect);
    virtual void Paint(CDC* dc);
    virtual void DrawImage(CDC* dc, const CRect& rect, int flags);
    virtual void TrimSystemMenu(CMenu* menu);
    virtual void SetTitle(const char* text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // WM_SIZING: the rectangle a drag on the edge ends at.
    void OnSizing(UINT edge, CRect* rect);

    CPlacedImg* m_pItem;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nReserved = 0;
    int m_nFlags = 0;
    CNotifyLink m_notify;

private:
    // Qt sizes the window without WM_SIZING: the size it took is brought back to the aspect.
    void KeepAspect();
    bool m_keepingAspect = false;
};
