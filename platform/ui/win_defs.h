// The Windows-shaped names the dialog code is written with: basic types, command and notification
// codes, show commands, and the control style bits the template builder reads.
#pragma once

#include "platform/base/message_service.h"
#include "platform/base/res_dialog_template.h"
#include "platform/base/win_types.h"

#include <cstdint>

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t DWORD_PTR;
typedef uint32_t COLORREF;

inline WPARAM MAKEWPARAM(unsigned low, unsigned high) { return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
inline unsigned LOWORD(uintptr_t v) { return unsigned(v & 0xFFFF); }
inline unsigned HIWORD(uintptr_t v) { return unsigned((v >> 16) & 0xFFFF); }
inline COLORREF RGB(unsigned r, unsigned g, unsigned b) { return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
inline unsigned GetRValue(COLORREF c) { return c & 0xFF; }
inline unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
inline unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// Show commands.
enum : int {
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9,
};

// Notification codes carried in the high word of a command.
enum : int {
    BN_CLICKED = 0, BN_DOUBLECLICKED = 5,
    EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300,
    CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7,
    LBN_SELCHANGE = 1, LBN_DBLCLK = 2,
};

// Scroll codes of OnHScroll and OnVScroll.
enum : UINT { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_ENDSCROLL = 8 };

enum : int { CB_ERR = -1, LB_ERR = -1 };

// Control styles: resources/common/window_styles.h.

// Check states.
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
