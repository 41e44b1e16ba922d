/*
 * Moves floating-point values between variables and window text through CMfxString, and fills
 * combo boxes with unit names.
 */
#include "dialogs/number_fields.h"

#include "colormgmt/unit_table.h"
#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/wnd.h"
#include "resources/common/framework_ids.h"

void DDX_Number(CDataExchange* pDX, int nIDC, double& value, int decimals) {
    // Comes first so that a failed exchange knows which control gets the focus.
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, CMfxString::Print(value, decimals));
        return;
    }
    CString text;
    pDX->m_pDlgWnd->GetDlgItemText(nIDC, text);
    double read = 0;
    if (CMfxString::Scan(text.c_str(), read) != 1) {
        AfxMessageBox(AFX_IDP_PARSE_REAL, MB_OK, 0);
        // Fail leaves by an exception, so the assignment below runs only for a number that was
        // read.
        pDX->Fail();
    }
    value = read;
}

void SetWindowNumber(CWnd* wnd, double value, int decimals) {
    if (wnd) wnd->SetWindowText(CMfxString::Print(value, decimals));
}

void FillUnitCombo(CComboBox* combo, const CUnitTable& table, int index) {
    if (!combo) return;
    // Names are appended, so the combo must start empty for `index` to match the table.
    for (int i = 0; i < table.GetUnitCount(); ++i) combo->AddString(table.GetUnit(i)->name);
    combo->SetCurSel(index);
}
