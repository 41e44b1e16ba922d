/*
 * Runs a dialog without a modal loop while still blocking its owner: Create disables the owner,
 * Close enables it again, and the object schedules its own deletion after destruction or a failed
 * Create.
 */
#include "dialogs/modeless_dlg.h"

#include "dialogs/modeless_geometry.h"

BOOL CModelessDlg::Create(UINT nIDTemplate, CWnd* pOwner) {
    m_owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    if (pOwner) pOwner->EnableWindow(FALSE);
    if (CDialog::Create(nIDTemplate, pOwner)) return TRUE;
    if (m_owner) m_owner->setEnabled(true);
    m_deleteLater.Schedule(this);
    return FALSE;
}

void CModelessDlg::Close(int code) {
    // The owner is enabled before this window hides, so that activation can return to it.
    if (m_owner) m_owner->setEnabled(true);
    EnableWindow(FALSE);
    ShowWindow(SW_HIDE);
    ReleaseCommandData();
    Notify(code);
    // Comes last, since destruction leads to PostNcDestroy and the scheduled deletion.
    DestroyWindow();
}

void CModelessDlg::OnOK() {
    if (UpdateData(TRUE)) Close(IDOK);
}

void CModelessDlg::OnCancel() { Close(IDCANCEL); }

void CModelessDlg::PlaceBeside(CRect* out, CWnd* reference) {
    CRect dialog, ref;
    GetWindowRect(&dialog);
    if (reference) reference->GetWindowRect(&ref);
    *out = PlaceBesideRect(dialog, ref, CurrentPlaceMetrics(), false);
}

void CModelessDlg::PostNcDestroy() { m_deleteLater.Schedule(this); }
