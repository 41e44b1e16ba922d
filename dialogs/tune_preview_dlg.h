// CTunePreviewDlg: the modeless settings of one tune preview (template 139): its caption, whether
// it shows the adaptation, whether it is colour managed and whether it proofs through the printer
// profile (only with colour management). OK and Cancel tell the preview by its notify message (0 OK,
// 1 cancel, the dialog as second parameter); the dialog deletes itself after its window is gone.
#pragma once

#include "platform/ui/deferred_delete.h"
#include "platform/ui/dialog.h"

class CTunePreviewDlg : public CDialog {
public:
    // target: the preview told of OK and Cancel.
    CTunePreviewDlg(UINT notifyMessage, CWnd* target);
    ~CTunePreviewDlg() override;

    // The window from template 139 over parent; FALSE when it cannot be made (the object is gone).
    BOOL Create(CWnd* parent);

    CString m_caption;
    int m_adapted = 0;
    int m_managed = 1;
    int m_proof = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void UpdateProof();
    void Notify(int code);

    UINT m_notifyMessage;
    CWnd* m_target;
    CDeferredDelete m_deleteLater;
};
