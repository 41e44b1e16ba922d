// CModelessSheet: the modeless property sheet of the commands (the colour adaptation sheet), with the
// ownership rule, owner handling and notifications of CModelessDlg.
#pragma once

#include "dialogs/notify_target.h"
#include "platform/ui/deferred_delete.h"
#include "platform/ui/property_sheet.h"

#include <QPointer>

class CModelessSheet : public CPropertySheet {
public:
    CModelessSheet(UINT nIDCaption, UINT iSelectPage);

    // Disables the owner and shows the sheet. FALSE when it cannot be made: the owner is enabled again
    // and the object deleted.
    BOOL Create(CWnd* pOwner = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0) override;
    void SetNotify(UINT id, CCmdTarget* target) { m_notify.Set(id, target); }
    void Notify(int code) { m_notify.Notify(code); }
    void Close(int code);

    BOOL OnInitDialog() override { return TRUE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Below the reference window when the screen has room, else to its right.
    virtual void PlaceBeside(CRect* out, CWnd* reference);
    // The active page's values are read; when they pass, Close(1).
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void ReleaseCommandData() {}
    void PostNcDestroy() override;

private:
    CNotifyLink m_notify;
    QPointer<QWidget> m_owner;
    CDeferredDelete m_deleteLater;
};
