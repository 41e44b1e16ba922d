// CMDIChildWnd: a frame inside an MDI frame's client: a sub-window of the MDI area holding the
// frame's own main window (so it has bars and a view like any frame). It shows its template's menu
// in the MDI frame's bar while active, translates its accelerators in the MDI frame's name, and
// hears of its activation in OnMDIActivate (WM_MDIACTIVATE).
#pragma once

#include "platform/ui/frame_wnd.h"

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL Create(const char* lpszClassName, const char* lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const CRect& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    QMdiSubWindow* GetSubWindow() const;

    void MDIDestroy() { DestroyWindow(); }
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    BOOL DestroyWindow() override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CWnd* GetMessageBar() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    void SetHandles(CMenu* hMenu, HACCEL hAccel);

    CMenu* m_hMenuShared = nullptr;

protected:
    QMainWindow* CreateFrameHost(CREATESTRUCT& cs) override;
    void SyncMenuBar() override {}

    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
