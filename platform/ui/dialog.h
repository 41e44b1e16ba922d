// CDialog: a dialog built from a template of the resource chain, modal (DoModal) or modeless
// (Create), with data exchange (UpdateData) and the dialog keyboard: Enter runs the default
// button (or IDOK), Esc and closing the window run IDCANCEL.
#pragma once

#include "platform/base/res_dialog_template.h"
#include "platform/ui/wnd.h"

class CDataExchange;
class QEventLoop;

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(const char* lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or what EndDialog gave; -1 when the dialog cannot be created.
    virtual INT_PTR DoModal();
    // Modeless: the window stays up after the call; FALSE when it cannot be created.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(const char* lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void SetDefID(UINT nID) { m_defId = nID; }
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    // The next (or previous) control of the group that holds pWndCtrl, wrapping round.
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtrl, BOOL bPrevious = FALSE) const;
    BOOL MapDialogRect(CRect* rect) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    bool IsModal() const { return m_loop != nullptr; }
    const CDlgTemplate& GetTemplate() const { return m_template; }
    // Why the last creation failed.
    const CString& GetCreateError() const { return m_createError; }

    UINT m_nIDHelp = 0;

protected:
    // Loads the template and builds its controls into widget (sizing it to the template).
    BOOL BuildFromTemplate(QWidget* widget);
    // Enter and Esc of the dialog's keyboard.
    void OnDialogKey(bool escape);

    CResId m_lpszTemplateName;
    CWnd* m_pParentWnd = nullptr;

private:
    friend class CDialogHost;
    QWidget* CreateHost();
    BOOL CreateModeless(const CResId& name, CWnd* pParentWnd);
    void PlaceHost(QWidget* host) const;
    void FocusFirstTabStop();

    CDlgTemplate m_template;
    CSize m_baseUnits{8, 16};
    UINT m_defId = 0;
    int m_nModalResult = -1;
    bool m_ended = false;
    QEventLoop* m_loop = nullptr;
    CString m_createError;
};
