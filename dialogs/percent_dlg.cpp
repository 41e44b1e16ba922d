/*
 * Moves two percentages and a text between the members and their controls, refusing percentages
 * outside 0 to 100.
 */
#include "dialogs/percent_dlg.h"

#include "platform/ui/data_exchange.h"
#include "resources/qvui7/small_dialog_ids.h"

CPercentDlg::CPercentDlg(CWnd* pParentWnd) : CDialog(IDD_PERCENT, pParentWnd) {}

void CPercentDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PERCENT_FIRST, m_first);
    // Directly follows its own transfer, so a refusal concerns that field.
    DDV_MinMaxInt(pDX, m_first, 0, 100);
    DDX_Text(pDX, IDC_PERCENT_SECOND, m_second);
    DDV_MinMaxInt(pDX, m_second, 0, 100);
    DDX_Text(pDX, IDC_PERCENT_TEXT, m_text);
}
