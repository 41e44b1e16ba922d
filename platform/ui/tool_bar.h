// CToolBar: a tool bar in a frame's tool-bar area, loaded from a tool-bar resource (the button
// commands) and the bitmap of the same name (one glyph per button, light grey as the button
// face). A button sends its command to the owner frame; a drop-down button (TBSTYLE_DROPDOWN)
// sends TBN_DROPDOWN instead, from its arrow when the bar draws arrows (TBSTYLE_EX_DRAWDDARROWS),
// else from the whole button. Buttons are enabled and checked by update handlers at idle; the
// command's string gives the fly-by text (before "\n") and the tip (after it).
#pragma once

#include "platform/ui/control_bar.h"

#include <QPointer>

#include <vector>

class QAction;
class QToolBar;
class QToolButton;
class CToolBar;

enum : UINT {
    TBSTYLE_BUTTON = 0x0000, TBSTYLE_SEP = 0x0001, TBSTYLE_CHECK = 0x0002, TBSTYLE_GROUP = 0x0004,
    TBSTYLE_CHECKGROUP = 0x0006, TBSTYLE_DROPDOWN = 0x0008, TBSTYLE_AUTOSIZE = 0x0010,
    TBSTYLE_TOOLTIPS = 0x0100, TBSTYLE_WRAPABLE = 0x0200, TBSTYLE_FLAT = 0x0800, TBSTYLE_LIST = 0x1000,
    TBSTYLE_EX_DRAWDDARROWS = 0x0001,
    TBBS_BUTTON = TBSTYLE_BUTTON, TBBS_SEPARATOR = TBSTYLE_SEP, TBBS_CHECKBOX = TBSTYLE_CHECK,
    TBBS_GROUP = TBSTYLE_GROUP, TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP, TBBS_CHECKED = 0x0100,
    TBBS_PRESSED = 0x0200, TBBS_DISABLED = 0x0400, TBBS_INDETERMINATE = 0x1000,
};

constexpr UINT TBN_FIRST = 0U - 700U;
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
enum : LRESULT { TBDDRET_DEFAULT = 0, TBDDRET_NODEFAULT = 1, TBDDRET_TREATPRESSED = 2 };

struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
};

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0;          // the command of the button
    TBBUTTON tbButton;
    CRect rcButton;         // in the bar's client coordinates
};

// The tool-bar control under a CToolBar, for the calls made on it directly.
class CToolBarCtrl {
public:
    explicit CToolBarCtrl(CToolBar* bar) : m_bar(bar) {}
    DWORD SetExtendedStyle(DWORD dwExStyle);
    DWORD GetExtendedStyle() const;
    BOOL GetItemRect(int nIndex, CRect* lpRect) const;
    int GetButtonCount() const;
    int CommandToIndex(UINT nID) const;

private:
    CToolBar* m_bar;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(),
                  UINT nID = AFX_IDW_TOOLBAR);
    // FALSE when the tool-bar resource or its bitmap is missing or damaged, or when the two
    // disagree (GetLoadError says how); no button is dropped.
    BOOL LoadToolBar(const CResId& name);
    const CString& GetLoadError() const { return m_loadError; }
    BOOL LoadBitmap(const CResId& name);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(CSize sizeButton, CSize sizeImage);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // In the bar's client coordinates.
    void GetItemRect(int nIndex, CRect* lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    int GetCount() const override { return int(m_buttons.size()); }
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD exStyle);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    QToolBar* GetQtToolBar() const;
    // The Qt button of an index (null for a separator); for tests and pictures.
    QToolButton* GetButtonWidget(int nIndex) const;

private:
    struct Button {
        UINT id = 0;
        UINT style = 0;
        int image = 0;
        QPointer<QAction> action;
        QPointer<QToolButton> button;
    };
    friend class CToolButtonHost;
    void Rebuild();
    void ApplyButton(int index);
    void OnButtonClicked(int index);
    void OnDropDown(int index);
    void OnHover(int index, bool inside);

    std::vector<Button> m_buttons;
    std::vector<QImage> m_glyphs;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    DWORD m_exStyle = 0;
    DWORD m_ctrlStyle = 0;
    CToolBarCtrl m_ctrl{this};
    CString m_loadError;
};
