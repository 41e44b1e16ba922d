/*
 * Accepts a host and queue once the server has answered, or when the operator keeps them without
 * an answer; the test runs inside the OK exchange, which blocks until it ends.
 */
#include "dialogs/lpr_queue_dlg.h"

#include "platform/base/message_service.h"
#include "platform/ports/lpr_channel.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/port_dialogs_ids.h"

bool TestLprQueue(const CString& host, const CString& queue, std::uint16_t port, int timeoutMs) {
    const std::string& name = host.str();
    // A bare IPv6 address needs brackets to set its colons apart from the port's: ::1 becomes
    // [::1]:515. Testing for a colon first also keeps front() from being called on an empty name.
    const bool v6 = name.find(':') != std::string::npos && name.front() != '[';
    const std::string target = (v6 ? "[" + name + "]" : name) + ":" + std::to_string(port);
    CLprChannel channel(target, queue.str(), DWORD(timeoutMs));
    return channel.Open() && channel.ProbeQueue();
}

CLprQueueDlg::CLprQueueDlg(CWnd* parent) : CDialog(IDD_LPR_QUEUE, parent) {}

void CLprQueueDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LPR_HOST, m_host);
    if (pDX->m_bSaveAndValidate && m_host.IsEmpty()) {
        AfxMessageBox(IDS_LPR_NO_HOST, MB_ICONINFORMATION);
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_LPR_QUEUE, m_queue);
    if (!pDX->m_bSaveAndValidate) return;
    bool answered = false;
    {
        // The inner scope ends the wait cursor before the message box asks its question.
        CWaitCursor wait;
        answered = TestLprQueue(m_host, m_queue, m_lprPort);
    }
    if (!answered && AfxMessageBox(IDS_LPR_NO_ANSWER, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) pDX->Fail();
}
