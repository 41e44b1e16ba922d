/*
 * Asks for a printer port name and closes with OK only once the probe accepts it; a refused name
 * is reported and the dialog stays open. The LPR queue dialog merely fills in the field, so its
 * result passes the same check.
 */
#include "dialogs/port_name_dlg.h"

#include "dialogs/lpr_queue_dlg.h"
#include "platform/base/message_service.h"
#include "platform/base/res_format.h"
#include "resources/qvui7/port_dialogs_ids.h"

CPortNameDlg::CPortNameDlg(CWnd* parent) : CDialog(IDD_PORT_NAME, parent) {
    MapCommand(IDC_PORT_LPR, BN_CLICKED, [this] { OnLprQueue(); });
}

// There is no browsing for network printers here.
BOOL CPortNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* browse = GetDlgItem(IDC_PORT_NETWORK)) browse->ShowWindow(SW_HIDE);
    return TRUE;
}

void CPortNameDlg::OnOK() {
    CString typed;
    GetDlgItemText(IDC_PORT_NAME, typed);
    CString accepted;
    if (m_probe.Accept(typed, accepted)) {
        // Stores the normalised form: a typed "lpt1" becomes "LPT1:".
        m_portName = accepted;
        EndDialog(IDOK);
        return;
    }
    CString message;
    AfxFormatString1(message, IDS_PORT_REFUSED, typed.c_str());
    AfxMessageBox(message.c_str(), MB_ICONSTOP, IDS_PORT_REFUSED);
}

void CPortNameDlg::OnLprQueue() {
    CLprQueueDlg queue(this);
    if (queue.DoModal() == IDOK) SetDlgItemText(IDC_PORT_NAME, (queue.m_host + ":" + queue.m_queue).c_str());
}
