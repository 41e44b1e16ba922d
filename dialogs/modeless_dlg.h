// CModelessDlg: the base of the tool dialogs of the modeless commands. While it is open its owner is
// disabled; OK and Cancel close it and reach the command as notification codes 1 and 2. The object
// owns itself from Create on: it is deleted when Create fails and after its window is gone, never by
// anyone else.
#pragma once

#include "dialogs/notify_target.h"
#include "platform/ui/deferred_delete.h"
#include "platform/ui/dialog.h"

#include <QPointer>

class CModelessDlg : public CDialog {
public:
    CModelessDlg() = default;

    // Disables the owner and shows the dialog with the owner as parent. FALSE when it cannot be made: the
    // owner is enabled again and the object deleted.
    BOOL Create(UINT nIDTemplate, CWnd* pOwner) override;
    void SetNotify(UINT id, CCmdTarget* target) { m_notify.Set(id, target); }
    void Notify(int code) { m_notify.Notify(code); }
    // Enables the owner, lets go of the command's data, notifies, and destroys the window.
    void Close(int code);

    void OnOK() override;
    void OnCancel() override;
    // Beside the reference window: below it when the screen has room, else to its right.
    virtual void PlaceBeside(CRect* out, CWnd* reference);

protected:
    // Runs before the command is notified, which may delete what the dialog shows: a derived dialog
    // clears its pointers to that data (and its tool window's) here.
    virtual void ReleaseCommandData() {}
    void PostNcDestroy() override;

private:
    CNotifyLink m_notify;
    QPointer<QWidget> m_owner;
    CDeferredDelete m_deleteLater;
};
