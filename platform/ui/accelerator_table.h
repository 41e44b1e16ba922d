// Accelerator tables of the resource chain: keys that become commands. A frame translates the key
// messages it sees first (PreTranslateMessage) and sends WM_COMMAND with notification code 1.
#pragma once

#include "platform/base/res_accelerator.h"
#include "platform/base/res_id.h"
#include "platform/ui/win_messages.h"

#include <vector>

class CAcceleratorTable {
public:
    std::vector<CAccelEntry> entries;
    // The command of a key message (WM_KEYDOWN, WM_SYSKEYDOWN for virtual keys; WM_CHAR and
    // WM_SYSCHAR for characters) with the current Shift, Ctrl and Alt state; 0 when none.
    UINT CommandFor(const MSG& msg) const;
};
typedef const CAcceleratorTable* HACCEL;

// Loaded once per name and kept; null when the resource is missing or damaged.
HACCEL LoadAccelerators(const CResId& name);
// Sends the command of the message to the window; nonzero when the message was an accelerator.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, const MSG* msg);
