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

// Standard control ids beyond the answers of the message service (IDOK, IDCANCEL, ...).
#ifndef IDCLOSE
#define IDCLOSE 8
#endif
#ifndef IDHELP
#define IDHELP 9
#endif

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

// Control styles.
enum : uint32_t {
    BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF,
    BS_LEFTTEXT = 0x20, BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000, BS_FLAT = 0x8000,

    ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
    ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000,

    SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5,
    SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_GRAYFRAME = 0x8, SS_WHITEFRAME = 0x9, SS_SIMPLE = 0xB,
    SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10,
    SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
    SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000,

    CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_KINDMASK = 0x3, CBS_SORT = 0x100,

    LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_MULTIPLESEL = 0x8, LBS_EXTENDEDSEL = 0x800, LBS_NOSEL = 0x4000,

    SBS_HORZ = 0x0, SBS_VERT = 0x1,

    UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8,
    UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40, UDS_NOTHOUSANDS = 0x80,

    TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_NOTICKS = 0x10,
    PBS_SMOOTH = 0x1, PBS_VERTICAL = 0x4,
    TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4,
    LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3, LVS_TYPEMASK = 0x3,
    LVS_SINGLESEL = 0x4, LVS_NOCOLUMNHEADER = 0x4000,
};

// Check states.
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
