// The add and delete port dialogs of the port service, which the application registers with it.
// What the operator types is checked before it becomes a key or a network address.
#pragma once

#include "platform/ports/port_manager.h"
#include "platform/ui/dialog.h"

// 0 when the target suits the port type; else the id of the message that says what is wrong.
// Tcp and Lpr take "host:port" (Lpr also a bare host): a host name of letters, digits, "-" and
// ".", or an IPv6 address in brackets, and a port of 1 to 65535.
unsigned CheckPortTarget(const CString& type, const CString& target);

class CAddPortDlg : public CDialog {
public:
    CAddPortDlg(CPortManager& ports, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_name;

private:
    CPortManager& m_ports;
};

class CDeletePortDlg : public CDialog {
public:
    CDeletePortDlg(CPortManager& ports, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CPortManager& m_ports;
};

class CPortDialogs : public IPortDialogs {
public:
    bool AddPort(CPortService& service, CString& newName, CWnd* parent) override;
    bool DeletePort(CPortService& service, CWnd* parent) override;
};
