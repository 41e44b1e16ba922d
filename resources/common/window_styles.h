/* Window, dialog and control styles and the standard dialog ids, read by the resource scripts and
   by the C++ code alike. A script (RC_INVOKED) sees plain numbers; C++ sees the same numbers as
   32-bit unsigned style words (the ids stay int). */
#ifndef CALDERINE_WINDOW_STYLES_H
#define CALDERINE_WINDOW_STYLES_H

#if defined(RC_INVOKED) || !defined(__cplusplus)
/* A resource script cannot parse a C++ cast, so the number passes through bare. */
#define CLD_STYLE(v) v
#else
/* The cast gives small values such as 0x0001 the same unsigned type as 0x80000000, so combining
   them with | or & and inverting them with ~ stays in one type. */
#define CLD_STYLE(v) (static_cast<unsigned int>(v))
#endif

/* Window styles. */
#define WS_OVERLAPPED           CLD_STYLE(0x00000000)
/* The window styles occupy the upper 16 bits of the style word. The dialog and control styles
   further down stay in the lower 16, where the same bit means different things for different
   window classes. */
#define WS_POPUP                CLD_STYLE(0x80000000)
#define WS_CHILD                CLD_STYLE(0x40000000)
#define WS_MINIMIZE             CLD_STYLE(0x20000000)
#define WS_VISIBLE              CLD_STYLE(0x10000000)
#define WS_DISABLED             CLD_STYLE(0x08000000)
#define WS_CLIPSIBLINGS         CLD_STYLE(0x04000000)
#define WS_CLIPCHILDREN         CLD_STYLE(0x02000000)
#define WS_MAXIMIZE             CLD_STYLE(0x01000000)
/* Two bits, not one: WS_BORDER 0x00800000 plus WS_DLGFRAME 0x00400000. A test for a caption must
   compare the masked value with WS_CAPTION, since a nonzero result can come from a border alone. */
#define WS_CAPTION              CLD_STYLE(0x00C00000)
#define WS_BORDER               CLD_STYLE(0x00800000)
#define WS_DLGFRAME             CLD_STYLE(0x00400000)
#define WS_VSCROLL              CLD_STYLE(0x00200000)
#define WS_HSCROLL              CLD_STYLE(0x00100000)
#define WS_SYSMENU              CLD_STYLE(0x00080000)
#define WS_THICKFRAME           CLD_STYLE(0x00040000)
/* Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. The reading depends
   on the window: group and tab stop for a control in a dialog, title-bar boxes for a framed
   window. */
#define WS_GROUP                CLD_STYLE(0x00020000)
#define WS_TABSTOP              CLD_STYLE(0x00010000)
#define WS_MINIMIZEBOX          CLD_STYLE(0x00020000)
#define WS_MAXIMIZEBOX          CLD_STYLE(0x00010000)
/* The sum of WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000, WS_THICKFRAME 0x00040000,
   WS_MINIMIZEBOX 0x00020000 and WS_MAXIMIZEBOX 0x00010000. Keep it in step with those values. */
#define WS_OVERLAPPEDWINDOW     CLD_STYLE(0x00CF0000)
/* WS_POPUP 0x80000000 with WS_BORDER 0x00800000 and WS_SYSMENU 0x00080000; it has no caption, as
   WS_DLGFRAME is absent. */
#define WS_POPUPWINDOW          CLD_STYLE(0x80880000)
#define WS_CHILDWINDOW          CLD_STYLE(0x40000000)

/* Extended styles belong in a second style word. Mixed into the first they would mean something
   else: WS_EX_CONTROLPARENT has the same value as WS_TABSTOP. */
#define WS_EX_DLGMODALFRAME     CLD_STYLE(0x00000001)
#define WS_EX_NOPARENTNOTIFY    CLD_STYLE(0x00000004)
#define WS_EX_TOPMOST           CLD_STYLE(0x00000008)
#define WS_EX_ACCEPTFILES       CLD_STYLE(0x00000010)
#define WS_EX_TRANSPARENT       CLD_STYLE(0x00000020)
#define WS_EX_TOOLWINDOW        CLD_STYLE(0x00000080)
#define WS_EX_WINDOWEDGE        CLD_STYLE(0x00000100)
#define WS_EX_CLIENTEDGE        CLD_STYLE(0x00000200)
#define WS_EX_CONTEXTHELP       CLD_STYLE(0x00000400)
#define WS_EX_CONTROLPARENT     CLD_STYLE(0x00010000)
#define WS_EX_STATICEDGE        CLD_STYLE(0x00020000)

/* Dialog styles. */
#define DS_ABSALIGN             CLD_STYLE(0x0001)
#define DS_SYSMODAL             CLD_STYLE(0x0002)
#define DS_3DLOOK               CLD_STYLE(0x0004)
#define DS_FIXEDSYS             CLD_STYLE(0x0008)
#define DS_NOFAILCREATE         CLD_STYLE(0x0010)
/* In a binary dialog template this bit announces that font data follow the title, so the bit and
   the data must agree or the rest of the template is misread. */
#define DS_SETFONT              CLD_STYLE(0x0040)
#define DS_MODALFRAME           CLD_STYLE(0x0080)
#define DS_SETFOREGROUND        CLD_STYLE(0x0200)
#define DS_CONTROL              CLD_STYLE(0x0400)
#define DS_CENTER               CLD_STYLE(0x0800)
#define DS_CENTERMOUSE          CLD_STYLE(0x1000)
#define DS_CONTEXTHELP          CLD_STYLE(0x2000)

/* Buttons. */
#define BS_PUSHBUTTON           CLD_STYLE(0x0000)
/* The button kinds are numbers in the low four bits, not flags to combine: BS_AUTOCHECKBOX is 3,
   which is also BS_DEFPUSHBUTTON | BS_CHECKBOX. */
#define BS_DEFPUSHBUTTON        CLD_STYLE(0x0001)
#define BS_CHECKBOX             CLD_STYLE(0x0002)
#define BS_AUTOCHECKBOX         CLD_STYLE(0x0003)
#define BS_RADIOBUTTON          CLD_STYLE(0x0004)
#define BS_3STATE               CLD_STYLE(0x0005)
#define BS_AUTO3STATE           CLD_STYLE(0x0006)
#define BS_GROUPBOX             CLD_STYLE(0x0007)
#define BS_AUTORADIOBUTTON      CLD_STYLE(0x0009)
#define BS_OWNERDRAW            CLD_STYLE(0x000B)
/* Mask first, then compare for equality: 0x2003 & 0x000F is 3, a multiline BS_AUTOCHECKBOX. */
#define BS_TYPEMASK             CLD_STYLE(0x000F)
#define BS_LEFTTEXT             CLD_STYLE(0x0020)
#define BS_ICON                 CLD_STYLE(0x0040)
#define BS_BITMAP               CLD_STYLE(0x0080)
#define BS_LEFT                 CLD_STYLE(0x0100)
#define BS_RIGHT                CLD_STYLE(0x0200)
/* Both alignment bits together, so BS_LEFT and BS_RIGHT must be compared under the mask 0x0300; a
   plain bit test for either also matches centred text. */
#define BS_CENTER               CLD_STYLE(0x0300)
#define BS_PUSHLIKE             CLD_STYLE(0x1000)
#define BS_MULTILINE            CLD_STYLE(0x2000)
#define BS_NOTIFY               CLD_STYLE(0x4000)
#define BS_FLAT                 CLD_STYLE(0x8000)

/* Edit controls. */
#define ES_LEFT                 CLD_STYLE(0x0000)
/* Left alignment is 0 and cannot be tested as a bit; it holds when neither this bit nor ES_RIGHT
   is set. */
#define ES_CENTER               CLD_STYLE(0x0001)
#define ES_RIGHT                CLD_STYLE(0x0002)
#define ES_MULTILINE            CLD_STYLE(0x0004)
#define ES_UPPERCASE            CLD_STYLE(0x0008)
#define ES_LOWERCASE            CLD_STYLE(0x0010)
#define ES_PASSWORD             CLD_STYLE(0x0020)
#define ES_AUTOVSCROLL          CLD_STYLE(0x0040)
#define ES_AUTOHSCROLL          CLD_STYLE(0x0080)
#define ES_NOHIDESEL            CLD_STYLE(0x0100)
#define ES_READONLY             CLD_STYLE(0x0800)
/* Has an effect only together with ES_MULTILINE. */
#define ES_WANTRETURN           CLD_STYLE(0x1000)
#define ES_NUMBER               CLD_STYLE(0x2000)

/* Statics. */
#define SS_LEFT                 CLD_STYLE(0x0000)
/* Static kinds are numbers too, so SS_RIGHT | SS_CENTER would be read as SS_ICON. */
#define SS_CENTER               CLD_STYLE(0x0001)
#define SS_RIGHT                CLD_STYLE(0x0002)
#define SS_ICON                 CLD_STYLE(0x0003)
#define SS_BLACKRECT            CLD_STYLE(0x0004)
#define SS_GRAYRECT             CLD_STYLE(0x0005)
#define SS_WHITERECT            CLD_STYLE(0x0006)
#define SS_BLACKFRAME           CLD_STYLE(0x0007)
#define SS_GRAYFRAME            CLD_STYLE(0x0008)
#define SS_WHITEFRAME           CLD_STYLE(0x0009)
#define SS_SIMPLE               CLD_STYLE(0x000B)
#define SS_LEFTNOWORDWRAP       CLD_STYLE(0x000C)
#define SS_OWNERDRAW            CLD_STYLE(0x000D)
#define SS_BITMAP               CLD_STYLE(0x000E)
#define SS_ETCHEDHORZ           CLD_STYLE(0x0010)
#define SS_ETCHEDVERT           CLD_STYLE(0x0011)
#define SS_ETCHEDFRAME          CLD_STYLE(0x0012)
/* Five bits wide, one more than for buttons, because the etched kinds start at 0x0010. For example
   0x0201 & 0x001F is 1, SS_CENTER with SS_CENTERIMAGE. */
#define SS_TYPEMASK             CLD_STYLE(0x001F)
/* Shows an ampersand as it is instead of underlining the next character, which matters for texts
   such as file names. */
#define SS_NOPREFIX             CLD_STYLE(0x0080)
#define SS_NOTIFY               CLD_STYLE(0x0100)
#define SS_CENTERIMAGE          CLD_STYLE(0x0200)
#define SS_SUNKEN               CLD_STYLE(0x1000)

/* Combo boxes. */
#define CBS_SIMPLE              CLD_STYLE(0x0001)
#define CBS_DROPDOWN            CLD_STYLE(0x0002)
#define CBS_DROPDOWNLIST        CLD_STYLE(0x0003)
/* The kind needs an equality test under this mask: 0x0103 & 0x0003 is 3, a sorted drop-down list,
   yet a bit test for CBS_DROPDOWN would match it as well. */
#define CBS_KINDMASK            CLD_STYLE(0x0003)
#define CBS_AUTOHSCROLL         CLD_STYLE(0x0040)
#define CBS_SORT                CLD_STYLE(0x0100)
#define CBS_HASSTRINGS          CLD_STYLE(0x0200)
#define CBS_NOINTEGRALHEIGHT    CLD_STYLE(0x0400)
#define CBS_DISABLENOSCROLL     CLD_STYLE(0x0800)

/* List boxes. */
#define LBS_NOTIFY              CLD_STYLE(0x0001)
/* List boxes and combo boxes number like-named styles differently: sorting is 0x0002 here but
   0x0100 for a combo box, so the prefixes cannot be interchanged. */
#define LBS_SORT                CLD_STYLE(0x0002)
#define LBS_MULTIPLESEL         CLD_STYLE(0x0008)
#define LBS_HASSTRINGS          CLD_STYLE(0x0040)
#define LBS_USETABSTOPS         CLD_STYLE(0x0080)
#define LBS_NOINTEGRALHEIGHT    CLD_STYLE(0x0100)
#define LBS_EXTENDEDSEL         CLD_STYLE(0x0800)
#define LBS_DISABLENOSCROLL     CLD_STYLE(0x1000)
#define LBS_NOSEL               CLD_STYLE(0x4000)

/* Scroll bars. */
#define SBS_HORZ                CLD_STYLE(0x0000)
/* Horizontal is 0, so direction is decided by this bit alone. */
#define SBS_VERT                CLD_STYLE(0x0001)

/* Up-down controls. */
#define UDS_WRAP                CLD_STYLE(0x0001)
#define UDS_SETBUDDYINT         CLD_STYLE(0x0002)
#define UDS_ALIGNRIGHT          CLD_STYLE(0x0004)
#define UDS_ALIGNLEFT           CLD_STYLE(0x0008)
#define UDS_AUTOBUDDY           CLD_STYLE(0x0010)
#define UDS_ARROWKEYS           CLD_STYLE(0x0020)
/* The reverse of the scroll bars: here vertical is the default and horizontal has the bit. */
#define UDS_HORZ                CLD_STYLE(0x0040)
#define UDS_NOTHOUSANDS         CLD_STYLE(0x0080)

/* Sliders, progress bars, tree and list views. */
#define TBS_AUTOTICKS           CLD_STYLE(0x0001)
#define TBS_VERT                CLD_STYLE(0x0002)
#define TBS_NOTICKS             CLD_STYLE(0x0010)
#define PBS_SMOOTH              CLD_STYLE(0x0001)
/* Not the value of TBS_VERT, which is 0x0002; each control class has its own bit for vertical. */
#define PBS_VERTICAL            CLD_STYLE(0x0004)
#define TVS_HASBUTTONS          CLD_STYLE(0x0001)
#define TVS_HASLINES            CLD_STYLE(0x0002)
#define TVS_LINESATROOT         CLD_STYLE(0x0004)
#define TVS_SHOWSELALWAYS       CLD_STYLE(0x0020)
#define LVS_ICON                CLD_STYLE(0x0000)
#define LVS_REPORT              CLD_STYLE(0x0001)
#define LVS_SMALLICON           CLD_STYLE(0x0002)
#define LVS_LIST                CLD_STYLE(0x0003)
/* The four views are the numbers 0 to 3, and LVS_LIST equals LVS_REPORT | LVS_SMALLICON, so
   compare the masked value. LVS_ICON is the view when no other is given. */
#define LVS_TYPEMASK            CLD_STYLE(0x0003)
#define LVS_SINGLESEL           CLD_STYLE(0x0004)
#define LVS_SHOWSELALWAYS       CLD_STYLE(0x0008)
/* Matters only in the report view, the one that has column headers. */
#define LVS_NOCOLUMNHEADER      CLD_STYLE(0x4000)

/* Standard dialog ids: the answers of the message boxes, and the id of a static no code asks for. */
#define IDOK                    1
/* The answers start at 1, so 0 is none of them. */
#define IDCANCEL                2
#define IDABORT                 3
#define IDRETRY                 4
#define IDIGNORE                5
#define IDYES                   6
#define IDNO                    7
#define IDCLOSE                 8
#define IDHELP                  9
#define IDTRYAGAIN              10
#define IDCONTINUE              11
#if defined(RC_INVOKED) || !defined(__cplusplus)
/* Left bare for the script, like the styles above. */
#define IDC_STATIC              -1
#else
/* The parentheses keep the minus sign with its number inside a larger expression. */
#define IDC_STATIC              (-1)
#endif

#endif
