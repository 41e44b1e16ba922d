// Cursors: the standard shapes by their IDC_ numbers and cursor resources of the resource chain.
// Loaded cursors are shared and live as long as the process, as on Windows.
#pragma once

#include "platform/base/res_id.h"

class QCursor;
typedef QCursor* HCURSOR;

enum : unsigned {
    IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650, IDC_HELP = 32651,
};

// Null for an unknown number.
HCURSOR AfxLoadStandardCursor(unsigned idc);
// A cursor group of the resource chain with its hot spot; null when missing or damaged.
HCURSOR AfxLoadResCursor(const CResId& name);
