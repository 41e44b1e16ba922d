// CMainFrame: the queue program's single-document frame: the tool bar (flat or standard, by the
// "FlatBars" setting), the status bar with the job count and free-space panes, and the bar menu on
// a right click on either bar.
#pragma once

#include "platform/ui/frame_wnd.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CToolBar& GetToolBar() { return m_toolBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }
    bool UsesFlatBar() const { return m_flat; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    bool ReadFlatBars() const;

    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    bool m_flat = true;
};
