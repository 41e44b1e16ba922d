/*
 * Gives the adaptation pages their common OK check and change notice; the notice is posted, so the
 * sheet handles it after the page's own handler has finished.
 */
#include "dialogs/color_adapt_page.h"

#include "platform/ui/property_sheet.h"

CColorAdaptPage::CColorAdaptPage(UINT templateId) : CPropertyPage(templateId) { m_psp.dwFlags &= ~PSP_HASHELP; }

BOOL CColorAdaptPage::ValidateForOK() { return IsWindow() ? UpdateData(TRUE) : TRUE; }

void CColorAdaptPage::PostChange() {
    if (!m_changeMessage) return;
    CWnd* sheet = GetSheet() ? static_cast<CWnd*>(GetSheet()) : GetParent();
    if (sheet) sheet->PostMessage(m_changeMessage, 0, LPARAM(this));
}
