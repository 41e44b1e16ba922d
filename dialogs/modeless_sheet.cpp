/*
 * Runs a property sheet beside its command while the owner window is disabled. Create disables the
 * owner before the window is made and undoes that on failure; OK and Cancel both end in Close,
 * which reports the result and destroys the window. Deletion is scheduled from PostNcDestroy or a
 * failed Create.
 */
#include "dialogs/modeless_sheet.h"

#include "dialogs/modeless_geometry.h"

CModelessSheet::CModelessSheet(UINT nIDCaption, UINT iSelectPage) : CPropertySheet(nIDCaption, nullptr, iSelectPage) {}

BOOL CModelessSheet::Create(CWnd* pOwner, DWORD dwStyle, DWORD dwExStyle) {
    // Kept as a QPointer, which turns null if the owner's widget is destroyed first.
    m_owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    if (pOwner) pOwner->EnableWindow(FALSE);
    if (CPropertySheet::Create(pOwner, dwStyle, dwExStyle)) return TRUE;
    if (m_owner) m_owner->setEnabled(true);
    m_deleteLater.Schedule(this);
    return FALSE;
}

void CModelessSheet::Close(int code) {
    if (m_owner) m_owner->setEnabled(true);
    EnableWindow(FALSE);
    ShowWindow(SW_HIDE);
    ReleaseCommandData();
    Notify(code);
    // The pages stay objects of the derived sheet; only their windows go.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetSafeHwnd()) page->Detach();
    DestroyWindow();
}

BOOL CModelessSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == BN_CLICKED && (nID == IDOK || nID == IDCANCEL)) {
        // With handler info the caller only asks whether the command is handled, so nothing may
        // run.
        if (!pHandlerInfo) {
            if (nID == IDOK) OnOK();
            else OnCancel();
        }
        return TRUE;
    }
    return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CModelessSheet::PlaceBeside(CRect* out, CWnd* reference) {
    CRect sheet, ref;
    GetWindowRect(&sheet);
    if (reference) reference->GetWindowRect(&ref);
    *out = PlaceBesideRect(sheet, ref, CurrentPlaceMetrics(), true);
}

void CModelessSheet::OnOK() {
    CPropertyPage* page = GetActivePage();
    // Values that fail the page's exchange keep the sheet open.
    if (page && page->GetSafeHwnd() && !page->UpdateData(TRUE)) return;
    Close(IDOK);
}

void CModelessSheet::OnCancel() { Close(IDCANCEL); }

void CModelessSheet::PostNcDestroy() { m_deleteLater.Schedule(this); }
