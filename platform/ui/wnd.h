// CWnd: the window object of the framework over a QWidget. Dialog code reaches its controls by id
// through it (text, check state, enabling, visibility, geometry, focus), and receives their
// commands in OnCommand. A CWnd attached to a widget is its permanent object; FromHandle gives a
// temporary object for any other widget, owned by the widget.
//
// Messages: every Qt event of a window with a permanent object becomes a Windows message that runs
// through WindowProc to the handler methods below (OnLButtonDown, OnTimer, OnSize, ...). A base
// handler calls Default, which gives the message its default processing: for a window the
// framework made (a hosted window), what Windows would do; for an existing Qt widget, the widget's
// own handling of the event. Private messages (ON_MESSAGE) are entered with MapMessage. Messages
// are sent (SendMessage) or posted (PostMessage, from any thread); timers run through the timer
// service, capture, key state and cursor through the input service, so tests can drive them.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/res_id.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_defs.h"
#include "platform/ui/win_messages.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class CDC;
class CDataExchange;
class CFrameWnd;
class CMenu;
class QCursor;
class QIcon;
struct CDropFiles;
typedef CDropFiles* HDROP;
typedef QCursor* HCURSOR;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    QWidget* GetSafeHwnd() const { return m_hWnd.data(); }
    bool IsWindow() const { return !m_hWnd.isNull(); }

    // Makes this the permanent object of the widget; FALSE when either is already attached.
    BOOL Attach(QWidget* widget);
    QWidget* Detach();
    BOOL SubclassWindow(QWidget* widget) { return Attach(widget); }
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    static CWnd* FromHandlePermanent(const QWidget* widget);
    static CWnd* FromHandle(QWidget* widget);
    // The nearest window at or above widget that has a permanent object.
    static CWnd* FromHandleOrParentPermanent(QWidget* widget);
    // The permanent object when it is a T, else a temporary T over the widget.
    template <class T> static T* FromHandleAs(QWidget* widget);

    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    DWORD GetStyle() const;
    QWidget* GetDlgItemWidget(int id) const;
    CWnd* GetDlgItem(int id) const { return FromHandle(GetDlgItemWidget(id)); }
    template <class T> T* GetDlgItemAs(int id) const { return FromHandleAs<T>(GetDlgItemWidget(id)); }
    // The parent window; widgets the framework puts between windows (a frame's client area, an MDI
    // child's sub-window) are passed over.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetTopLevelParent() const;
    // The nearest frame window above this one (or this one's top-level frame with bTopLevel).
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    BOOL IsChild(const CWnd* pWnd) const;
    virtual BOOL IsFrameWnd() const { return FALSE; }
    // The widget that holds this window's child windows.
    virtual QWidget* GetChildParentWidget() const { return m_hWnd.data(); }

    // A window the framework created from a class name and style, with the messages above.
    virtual BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, QWidget* hWndParent, UINT nIDorHMenu,
                          void* lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const CRect& rect, CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    void SetWindowText(const char* text);
    CString GetWindowText() const;
    void GetWindowText(CString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return GetWindowText().GetLength(); }
    BOOL EnableWindow(BOOL enable = TRUE);  // returns TRUE when it was disabled before
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);           // returns TRUE when it was visible before
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();

    void GetWindowRect(CRect* rect) const;   // screen coordinates
    void GetClientRect(CRect* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE) { MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint); }
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CRect* rect) const;
    void ScreenToClient(CPoint* point) const;
    void ClientToScreen(CPoint* point) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE);
    void ValidateRect(const CRect* rect);
    BOOL GetUpdateRect(CRect* rect, BOOL erase = FALSE) const;
    void UpdateWindow();
    // Moves the client area's image by (dx, dy) (within rect, clipped to clip) and repaints the
    // strip it uncovers at once; without a rect the child windows move with it.
    void ScrollWindow(int dx, int dy, const CRect* rect = nullptr, const CRect* clip = nullptr);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    CWnd* GetLastActivePopup() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT nFlags = 0);

    // A device context on the client area (drawing goes into the window's image at once).
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // Scroll bars of a hosted window.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, SCROLLINFO* info, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* info, UINT nMask = SIF_ALL) const;
    int GetScrollLimit(int nBar) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);

    // Menus of a frame window.
    CMenu* GetMenu() const;
    virtual BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();

    void DragAcceptFiles(BOOL bAccept = TRUE);
    BOOL AcceptsFiles() const { return m_acceptFiles; }

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // To every descendant window (with bDeep, not only the children); with bOnlyPerm only those
    // with a permanent object (the others have no handlers of their own anyway).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers the message to PreTranslateMessage of each window from its own up to hWndStop.
    static BOOL WalkPreTranslateTree(QWidget* hWndStop, MSG* pMsg);
    // The message being handled (the innermost one when handlers send messages).
    static const MSG* GetCurrentMessage();
    // A private message handler (ON_MESSAGE); entries made later win.
    void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    template <class T> void OnMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
        MapMessage(message, [this, fn](WPARAM w, LPARAM l) { return (static_cast<T*>(this)->*fn)(w, l); });
    }

    // Timers by id: WM_TIMER arrives at OnTimer; 0 when no timer could be made.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Mouse capture and the window under a point.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static CWnd* WindowFromPoint(CPoint point);
    CWnd* ChildWindowFromPoint(CPoint point) const;

    int MessageBox(const char* lpszText, const char* lpszCaption = nullptr, UINT nType = MB_OK);

    // Controls by id.
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Fills list and combo boxes from the initial-data resource of that name (RT_DLGINIT). FALSE
    // when a record names no list or combo box, or when the resource is damaged: then nothing is
    // filled and error (if given) says why.
    BOOL ExecuteDlgInit(const CResId& name, CString* error = nullptr);

    // Runs the update handlers of the child controls (CCmdUI with m_pOther set to the control).
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // WM_COMMAND: a menu item or accelerator (lParam 0) is checked against its update handler and
    // ignored when disabled, then routed as CN_COMMAND; a control's notification keeps its code.
    // Moves values between the controls and the members (DoDataExchange); FALSE when a check failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    using CCmdTarget::OnNotify;
    // WM_NOTIFY: routed through OnCmdMsg with the code MAKELONG(notification code, WM_NOTIFY).
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual BOOL DestroyWindow();

    // Handler methods; each base version gives the message its default processing.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnClose();
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnDropFiles(HDROP hDropInfo);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnInitMenu(CMenu* pMenu);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, void* hSysMenu);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // A frame shows the menu given to SetMenu in its menu bar; DrawMenuBar shows it again.
    virtual void SyncMenuBar() {}
    virtual void OnDestroy();
    // Called after the window is gone; a self-owning window deletes itself here.
    virtual void PostNcDestroy() {}

    QPointer<QWidget> m_hWnd;

private:
    friend class CWndLink;
    friend void AfxDestroyWindowTree(QWidget* root);
    static CWnd* TemporaryOf(QWidget* widget, std::type_index type, CWnd* (*make)());

    struct MessageEntry {
        UINT message;
        std::function<LRESULT(WPARAM, LPARAM)> handler;
    };
    std::vector<MessageEntry> m_messages;
    CWnd* m_pOwner = nullptr;
    CMenu* m_pMenu = nullptr;
    bool m_acceptFiles = false;
};

// The messages of windows named by handle. PostMessage may be called from any thread; a window
// that has gone takes nothing (FALSE).
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Ends the application's message loop with this exit code once the current message is handled.
void PostQuitMessage(int nExitCode);
// Sends the message to every window of the window thread: each top-level window, then each of
// its descendants, and returns when all have handled it.
void AfxBroadcastToThreadWindows(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Runs a message through a window's WindowProc as the current message (what the framework does
// for every message it delivers); nothing for a window without a permanent object.
LRESULT AfxCallWndProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window classes: the class style (CS_DBLCLKS, CS_HREDRAW, CS_VREDRAW), cursor, background and
// icon of the windows created with the name. The background is a system colour index plus one
// (COLOR_WINDOW + 1), or 0 for none.
struct WNDCLASS {
    UINT style = 0;
    HCURSOR hCursor = nullptr;
    int hbrBackground = 0;
    QIcon* hIcon = nullptr;
    const char* lpszClassName = nullptr;
};
BOOL AfxRegisterClass(const WNDCLASS* wndClass);
BOOL UnregisterClass(const char* className);
BOOL GetClassInfo(const char* className, WNDCLASS* wndClass);
// A class with these attributes under a generated name.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, int hbrBackground = 0, QIcon* hIcon = nullptr);

template <class T> T* CWnd::FromHandleAs(QWidget* widget) {
    if (!widget) return nullptr;
    if (T* permanent = dynamic_cast<T*>(FromHandlePermanent(widget))) return permanent;
    return static_cast<T*>(TemporaryOf(widget, std::type_index(typeid(T)), [] { return static_cast<CWnd*>(new T); }));
}
