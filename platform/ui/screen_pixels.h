// What the screen shows of a window: its pixels as the window system holds them, not a fresh
// painting, so a window that was changed but not repainted still shows its old colour.
#pragma once

#include "platform/ui/win_defs.h"

class CWnd;

// The colour at the centre of the window as shown; FALSE when the window is not on screen.
BOOL AfxGetShownColor(const CWnd* wnd, COLORREF* color);
