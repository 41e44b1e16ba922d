/*
 * Creates the palette first and then moves it, leaving size, stacking order and activation alone;
 * the destructor destroys the window.
 */
#include "dialogs/tool_palette_wnd.h"

#include "platform/ui/metrics_service.h"

CToolPaletteWnd::~CToolPaletteWnd() { DestroyWindow(); }

BOOL CToolPaletteWnd::Create(const char* title, CWnd* owner, DWORD style, DWORD exStyle) {
    if (!CreatePalette(title, owner, style, exStyle)) return FALSE;
    const CRect work = AfxGetMetrics().WorkArea();
    SetWindowPos(nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
