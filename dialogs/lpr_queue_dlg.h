// Composes an LPR destination from a host and a queue, and tries it before it is accepted.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>

// Whether the LPR server on host:port answers for the queue within timeoutMs.
bool TestLprQueue(const CString& host, const CString& queue, std::uint16_t port = 515, int timeoutMs = 3000);

class CLprQueueDlg : public CDialog {
public:
    explicit CLprQueueDlg(CWnd* parent = nullptr);

    CString m_host;
    CString m_queue;
    std::uint16_t m_lprPort = 515;  // tests point it at a local server

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
