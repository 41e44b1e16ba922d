// CMDIFrameWnd: the main frame of a program with many documents: its client is an MDI area
// (m_hWndMDIClient) whose sub-windows are the child frames. Commands go to the active child frame
// first; the menu bar shows the active child's menu (its template's), or the frame's own when no
// child is active; the title names the active document.
#pragma once

#include "platform/ui/frame_wnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu);
    QMdiArea* GetMdiArea() const { return m_hWndMDIClient.data(); }

    // The active child frame (the last one active when the program itself is not).
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile(int nType = 0);

    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Shows the active child's menu, or the frame's own.
    virtual void OnUpdateFrameMenu(CMenu* hMenuAlt = nullptr);

    BOOL OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    void OnWindowNew();

    QPointer<QMdiArea> m_hWndMDIClient;

    void OnSubWindowActivated();

private:
    QPointer<QMdiSubWindow> m_lastActive;
    const void* m_lastActiveId = nullptr;   // m_lastActive's address, which outlives it
};
