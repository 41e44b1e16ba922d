// CWnd: the window object of the framework over a QWidget. Dialog code reaches its controls by id
// through it (text, check state, enabling, visibility, geometry, focus), and receives their
// commands in OnCommand. A CWnd attached to a widget is its permanent object; FromHandle gives a
// temporary object for any other widget, owned by the widget.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/res_id.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_defs.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <typeindex>

class CWnd : public CCmdTarget {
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

    static CWnd* FromHandlePermanent(QWidget* widget);
    static CWnd* FromHandle(QWidget* widget);
    // The permanent object when it is a T, else a temporary T over the widget.
    template <class T> static T* FromHandleAs(QWidget* widget);

    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    DWORD GetStyle() const;
    QWidget* GetDlgItemWidget(int id) const;
    CWnd* GetDlgItem(int id) const { return FromHandle(GetDlgItemWidget(id)); }
    template <class T> T* GetDlgItemAs(int id) const { return FromHandleAs<T>(GetDlgItemWidget(id)); }
    CWnd* GetParent() const;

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
    void UpdateWindow();
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // Controls by id.
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Fills list and combo boxes from the initial-data resource of that name (RT_DLGINIT).
    BOOL ExecuteDlgInit(const CResId& name);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual BOOL DestroyWindow();

protected:
    virtual void OnDestroy() {}
    // Called after the window is gone; a self-owning window deletes itself here.
    virtual void PostNcDestroy() {}

    QPointer<QWidget> m_hWnd;

private:
    friend class CWndLink;
    static CWnd* TemporaryOf(QWidget* widget, std::type_index type, CWnd* (*make)());
};

template <class T> T* CWnd::FromHandleAs(QWidget* widget) {
    if (!widget) return nullptr;
    if (T* permanent = dynamic_cast<T*>(FromHandlePermanent(widget))) return permanent;
    return static_cast<T*>(TemporaryOf(widget, std::type_index(typeid(T)), [] { return static_cast<CWnd*>(new T); }));
}
