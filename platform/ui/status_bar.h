// CStatusBar: the status bar of a frame: panes by id, each with a style and a width in pixels
// (the text area; the pane adds a border of 3 pixels each side), laid out from left to right, a
// stretching pane taking what is left. Pane texts come from the pane's string at first and from
// update handlers at idle; a disabled pane shows no text. The first pane of id 0 shows the
// frame's messages.
#pragma once

#include "platform/ui/control_bar.h"

#include <QPointer>

#include <vector>

class QLabel;
class QStatusBar;

enum : UINT {
    SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200, SBPS_OWNERDRAW = 0x1000,
    SBPS_DISABLED = 0x04000000, SBPS_STRETCH = 0x08000000,
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    // What a pane adds to its width for its borders.
    static constexpr int kPaneBorder = 6;

    CStatusBar();
    ~CStatusBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    BOOL SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // In the bar's client coordinates.
    void GetItemRect(int nIndex, CRect* lpRect) const;
    int GetCount() const override { return int(m_panes.size()); }
    // The text of the first pane of id 0 (the frame's messages).
    void SetMessageText(const char* text);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    QStatusBar* GetQtStatusBar() const;

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
        QPointer<QLabel> label;
    };
    void Rebuild();
    void ApplyPane(int index);

    std::vector<Pane> m_panes;
};
