// The message side of the window framework: window handles, the MSG record, message numbers and
// the flag words that travel with them (mouse keys, virtual keys, size kinds, hit tests), with
// their Windows values so that the system's code combines and compares them as it always has.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/win_defs.h"

#include <cstdint>

class QWidget;

// A window is named by its widget; a handle stays comparable after the window has gone.
using HWND = QWidget*;
typedef uintptr_t UINT_PTR;
typedef int16_t SHORT;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    CPoint pt;          // cursor position in screen coordinates when the message was made
};
typedef MSG* LPMSG;

inline LPARAM MAKELPARAM(int low, int high) { return LPARAM(uint32_t((low & 0xFFFF) | ((high & 0xFFFF) << 16))); }
inline DWORD MAKELONG(unsigned low, unsigned high) { return DWORD((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
inline WORD MAKEWORD(unsigned low, unsigned high) { return WORD((low & 0xFF) | ((high & 0xFF) << 8)); }
inline BYTE LOBYTE(uintptr_t v) { return BYTE(v & 0xFF); }
inline BYTE HIBYTE(uintptr_t v) { return BYTE((v >> 8) & 0xFF); }
inline int GET_X_LPARAM(LPARAM l) { return int16_t(l & 0xFFFF); }
inline int GET_Y_LPARAM(LPARAM l) { return int16_t((l >> 16) & 0xFFFF); }

enum : UINT {
    WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
    WM_GETMINMAXINFO = 0x0024, WM_NOTIFY = 0x004E, WM_CONTEXTMENU = 0x007B, WM_NCDESTROY = 0x0082,
    WM_NCACTIVATE = 0x0086,
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106, WM_KEYFIRST = 0x0100, WM_KEYLAST = 0x0108,
    WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F, WM_ENTERIDLE = 0x0121,
    WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A, WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MDIACTIVATE = 0x0222,
    WM_DROPFILES = 0x0233,
    // The framework's own messages.
    WM_SETMESSAGESTRING = 0x0362, WM_IDLEUPDATECMDUI = 0x0363, WM_INITIALUPDATE = 0x0364,
    WM_COMMANDHELP = 0x0365, WM_KICKIDLE = 0x036A, WM_POPMESSAGESTRING = 0x0375,
    WM_USER = 0x0400,
};

// Key and button states in the wParam of mouse messages.
enum : UINT { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };

// WM_SIZE kinds.
enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// WM_ACTIVATE states.
enum : UINT { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// Hit-test codes of WM_SETCURSOR.
enum : UINT { HTERROR = UINT(-2), HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTBORDER = 18 };

// Scroll codes beyond those of win_defs.h, and the scroll bars of a window.
enum : UINT {
    SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_TOP = 6, SB_BOTTOM = 7,
    SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_LEFT = 6, SB_RIGHT = 7,
};
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };

// Virtual-key codes.
enum : int {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
    VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F10 = 0x79,
    VK_F24 = 0x87, VK_APPS = 0x5D,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
};

// Key-message flags in the high word of lParam (and the nFlags of OnKeyDown: the high word).
enum : UINT { KF_EXTENDED = 0x0100, KF_ALTDOWN = 0x2000, KF_REPEAT = 0x4000, KF_UP = 0x8000 };

// Frame styles (window styles: resources/common/window_styles.h).
enum : DWORD { FWS_ADDTOTITLE = 0x8000, FWS_PREFIXTITLE = 0x4000, FWS_SNAPTOBARS = 0x2000 };

// Window class styles.
enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020 };

constexpr int CW_USEDEFAULT = int(0x80000000);

// Standard command and window ids of the framework.
enum : UINT {
    ID_SEPARATOR = 0,
    ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_CLOSE = 0xE102, ID_FILE_SAVE = 0xE103,
    ID_FILE_SAVE_AS = 0xE104, ID_FILE_PAGE_SETUP = 0xE105, ID_FILE_PRINT_SETUP = 0xE106,
    ID_FILE_PRINT = 0xE107, ID_FILE_PRINT_DIRECT = 0xE108, ID_FILE_PRINT_PREVIEW = 0xE109,
    ID_FILE_MRU_FIRST = 0xE110, ID_FILE_MRU_FILE1 = 0xE110, ID_FILE_MRU_FILE16 = 0xE11F,
    ID_FILE_MRU_LAST = 0xE11F,
    ID_EDIT_UNDO = 0xE12B, ID_EDIT_REDO = 0xE12C,
    ID_WINDOW_NEW = 0xE130, ID_WINDOW_ARRANGE = 0xE131, ID_WINDOW_CASCADE = 0xE132,
    ID_WINDOW_TILE_HORZ = 0xE133, ID_WINDOW_TILE_VERT = 0xE134,
    ID_APP_ABOUT = 0xE140, ID_APP_EXIT = 0xE141, ID_HELP_INDEX = 0xE142, ID_HELP_FINDER = 0xE143,
    ID_HELP_USING = 0xE144, ID_CONTEXT_HELP = 0xE145, ID_HELP = 0xE146, ID_DEFAULT_HELP = 0xE147,
    ID_NEXT_PANE = 0xE150, ID_PREV_PANE = 0xE151,
    ID_INDICATOR_EXT = 0xE700, ID_INDICATOR_CAPS = 0xE701, ID_INDICATOR_NUM = 0xE702,
    ID_INDICATOR_SCRL = 0xE703, ID_INDICATOR_OVR = 0xE704, ID_INDICATOR_REC = 0xE705,
    ID_VIEW_TOOLBAR = 0xE800, ID_VIEW_STATUS_BAR = 0xE801,
    AFX_IDW_CONTROLBAR_FIRST = 0xE800, AFX_IDW_CONTROLBAR_LAST = 0xE8FF,
    AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801, AFX_IDW_PANE_FIRST = 0xE900,
    // Framework strings.
    AFX_IDS_APP_TITLE = 0xE000, AFX_IDS_IDLEMESSAGE = 0xE001,
    AFX_IDS_OPENFILE = 0xF000, AFX_IDS_SAVEFILE = 0xF001, AFX_IDS_ALLFILTER = 0xF002,
    AFX_IDS_UNTITLED = 0xF003, AFX_IDS_SAVEFILECOPY = 0xF004,
};

// Command-target codes: a command, its update pass; notifications carry WM_NOTIFY in the high word.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
typedef NMHDR* LPNMHDR;

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    void* hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    CPoint ptMinPosition, ptMaxPosition;
    CRect rcNormalPosition;
};

// SetWindowPos flags.
enum : UINT {
    SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080,
};

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0, nMax = 0;
    UINT nPage = 0;
    int nPos = 0, nTrackPos = 0;
};
enum : UINT { SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17 };

// MessageBeep kinds.
constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFFu;
