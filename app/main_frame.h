// CMainFrame: the layout program's MDI main window. It restores and stores its placement and the
// places of its bars, makes a flat or plain tool bar (drop-down menus on File Open and Insert Images
// with flat bars) and the status bar with the job view's panes, shows the splash, offers the bar menu
// on a right click on a bar, drops the colour-book command when it is switched off, paints the
// workspace in its colour, and opens the files dropped on it.
#pragma once

#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

class CUserSettingsMgr;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();

    // Before the window is made; not owned.
    void SetUserSettings(CUserSettingsMgr* settings) { m_settings = settings; }
    bool WasCreatedMaximised() const { return m_createdMaximised; }
    bool UsesFlatBar() const { return m_flat; }
    CToolBar& GetToolBar() { return m_toolBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }

    // Whether a request of another program is answered busy: the operator cannot act either (the
    // window is disabled, or a modal dialog, message box or progress box is up).
    bool IsCommandBusy() const;
    // Runs an execute string of another program, after its answer went out; FALSE when busy, else the
    // result of the commands.
    BOOL OnDDEExecute(const char* text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnDropFiles(HDROP hDropInfo) override;

private:
    void StorePlacement();
    void OnToolBarDropDown(NMHDR* header, LRESULT* result);
    void PaintWorkspace();

    CUserSettingsMgr* m_settings = nullptr;
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
    bool m_flat = false;
    bool m_createdMaximised = false;
};
