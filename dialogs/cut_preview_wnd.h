// CCutPreviewWnd: the cut preview, a tool palette that draws a sheet's cut path over its page. The page
// is width x height points; the window shows it scaled to at most 0.7 of a maximised window either way.
// When its window goes it sends WM_CUT_PREVIEW_CLOSED (wParam 1, lParam the window object) to its owner,
// which deletes the object.
#pragma once

#include "dialogs/tool_palette_wnd.h"

class CCutPath;

enum : UINT { WM_CUT_PREVIEW_CLOSED = 0x0803 };

class CCutPreviewWnd : public CToolPaletteWnd {
public:
    CCutPreviewWnd() = default;
    ~CCutPreviewWnd() override;

    // The page in points and its path (not owned; the sheet keeps it). The shown size is the page's,
    // scaled to 0.7 of the maximised window's size when both sides are set.
    void SetContent(int widthPoints, int heightPoints, CCutPath* path);
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }

    void OnPaint() override;

protected:
    void OnDestroy() override;

private:
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    CCutPath* m_pPath = nullptr;
};
