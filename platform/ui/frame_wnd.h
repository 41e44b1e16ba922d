// CFrameWnd: a frame window over a QMainWindow: a menu bar showing a CMenu, tool bars and a status
// bar in the main window's own areas, and a client area that holds the bars the system draws
// itself and the pane (the view, or an MDI frame's client). It routes commands through the active
// view (and its document) first, then itself, then the application; runs the update handlers of
// its menus as they open; translates its accelerators; shows command prompts and the idle message
// in its status bar; keeps its title from its document; and closes with the document's leave.
#pragma once

#include "platform/ui/accelerator_table.h"
#include "platform/ui/wnd.h"

#include <memory>

class CControlBar;
class CDocTemplate;
class CDocument;
class CFrameHost;
class CMenu;
class CStatusBar;
class CView;
class QMainWindow;

// What a frame needs to make its view: the view's class, the document, the template and the frame
// the new one copies.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

enum : UINT {
    AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C, AFX_IDW_DOCKBAR_RIGHT = 0xE81D,
    AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const CRect& rect = rectDefault, CWnd* pParentWnd = nullptr, const char* lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The title (string nIDResource, up to its first "\n"), menu, accelerators and icon of one id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    BOOL IsFrameWnd() const override { return TRUE; }
    QWidget* GetChildParentWidget() const override;
    QMainWindow* GetMainWindow() const;

    virtual CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(const char* lpszDocName);
    void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, const CRect* lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;
    // The places and visibility of the bars, in a section of the application's profile.
    void SaveBarState(const char* lpszProfileName) const;
    void LoadBarState(const char* lpszProfileName);

    void SetMessageText(const char* lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();
    // The prompt of a command: its string up to the first "\n".
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // A modal state disables the frame (and its bars) while a modeless tool owns the user.
    void BeginModalState();
    void EndModalState();
    BOOL InModalState() const { return m_modalCount > 0; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual HACCEL GetDefaultAccelerator();
    void LoadAccelTable(const CResId& name) { m_hAccelTable = LoadAccelerators(name); }

    // Handlers.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, void* hSysMenu) override;
    void OnDropFiles(HDROP hDropInfo) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL m_hAccelTable = nullptr;
    CMenu* m_hMenuDefault = nullptr;
    UINT m_nIDHelp = 0;
    int m_nWindow = -1;   // the frame's number among its document's frames, -1 when it has the only one

protected:
    // The widget of a new frame: a main window of its own (an MDI child puts it in a sub-window).
    virtual QMainWindow* CreateFrameHost(CREATESTRUCT& cs);
    void SyncMenuBar() override;
    void PostNcDestroy() override;

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    std::unique_ptr<CMenu> m_ownedMenu;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    int m_modalCount = 0;
    DWORD m_dockStyle = 0;
};

// The widget of a frame: a main window whose events are the frame's messages.
class CFrameHost;
