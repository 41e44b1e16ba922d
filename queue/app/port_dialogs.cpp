/*
 * Lets the operator add or delete a port and checks the entries before they are stored. The
 * service entry points at the end run the dialogs modally; the dialogs read their controls on OK
 * and pass the result to the port manager. A rejected entry shows a message and leaves the dialog
 * open, so it closes with OK after the manager has reported success.
 */
#include "queue/app/port_dialogs.h"

#include "platform/base/message_service.h"
#include "platform/base/res_format.h"
#include "platform/ports/serial_channel.h"
#include "platform/ui/combo_box.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned IDD_ADD_PORT = 4367;
constexpr unsigned IDD_DELETE_PORT = 4368;
constexpr unsigned IDS_BAD_PORT_NAME = 7230;
constexpr unsigned IDS_BAD_HOST = 7231;
constexpr unsigned IDS_BAD_PATH = 7232;
constexpr unsigned IDS_PORT_NOT_STORED = 7233;
constexpr unsigned IDS_SELECT_DELETE_PORT = 7234;
constexpr unsigned IDS_PORT_NOT_DELETED = 7235;
constexpr unsigned IDS_BAD_LINE = 7236;

// These strings are also the type names that CheckPortTarget and the add dialog compare with, so a
// change here must be made there too.
const char* const kPortTypes[] = {"File", "Device", "Serial", "Tcp", "Lpr"};

bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    // The unsigned type matters: the character functions are undefined for negative values, which
    // bytes above 127 would have in a signed char.
    for (unsigned char ch : host)
        if (!std::isalnum(ch) && ch != '-' && ch != '.') return false;
    return true;
}

// A check of the character set and length, not of the address structure: "::1" passes, and so does
// "1:2". The dot admits forms that end in an IPv4 address.
bool IsIpv6(const std::string& address) {
    if (address.empty() || address.size() > 45) return false;
    for (unsigned char ch : address)
        if (!std::isxdigit(ch) && ch != ':' && ch != '.') return false;
    return address.find(':') != std::string::npos;
}

bool IsPortNumber(const std::string& text) {
    // Five digits keep the number well within a long; 99999 gets through here and is stopped by
    // the range test. Leading zeros are accepted, so "00080" counts as 80.
    if (text.empty() || text.size() > 5) return false;
    for (unsigned char ch : text)
        if (!std::isdigit(ch)) return false;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

void ShowCode(unsigned id, long code) {
    CString number, text;
    number.Format("%ld", code);
    AfxFormatString1(text, id, number);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

}  // namespace

// Every type other than Tcp and Lpr, Serial included, needs an absolute path without control
// characters. For the network types the port may be left out with Lpr but not with Tcp.
unsigned CheckPortTarget(const CString& type, const CString& target) {
    const std::string text = target.str();
    const bool network = type.CompareNoCase("Tcp") == 0 || type.CompareNoCase("Lpr") == 0;
    if (!network) {
        bool ok = !text.empty() && text.front() == '/';
        for (unsigned char ch : text) ok = ok && ch >= 0x20 && ch != 0x7F;
        return ok ? 0 : IDS_BAD_PATH;
    }
    std::string host = text, port;
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string::npos) return IDS_BAD_HOST;
        // For "[::1]:9100" the bracket closes at index 4, so the host is "::1" and the port starts
        // at index 6. Anything but a colon after the bracket is refused.
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return IDS_BAD_HOST;
            port = text.substr(close + 2);
            if (!IsPortNumber(port)) return IDS_BAD_HOST;
        } else if (type.CompareNoCase("Tcp") == 0) {
            return IDS_BAD_HOST;
        }
        return IsIpv6(host) ? 0 : IDS_BAD_HOST;
    }
    // Splitting at the last colon means that an IPv6 address without brackets fails: "fe80::1"
    // leaves the host "fe80:", and IsHostName refuses the colon. A trailing colon fails as well,
    // because the port is then empty.
    std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (!IsPortNumber(port)) return IDS_BAD_HOST;
    } else if (type.CompareNoCase("Tcp") == 0) {
        return IDS_BAD_HOST;
    }
    return IsHostName(host) ? 0 : IDS_BAD_HOST;
}

CAddPortDlg::CAddPortDlg(CPortManager& ports, CWnd* parent) : CDialog(IDD_ADD_PORT, parent), m_ports(ports) {}

BOOL CAddPortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* types = GetDlgItemAs<CComboBox>(1061)) {
        for (const char* type : kPortTypes) types->AddString(type);
        // Selects "File", so the type is not empty if the operator leaves the list alone.
        types->SetCurSel(0);
    }
    return TRUE;
}

// The name is checked first, then the target, then the serial line, and the first problem ends the
// attempt with the focus on its field. Nothing is stored until all three have passed.
void CAddPortDlg::OnOK() {
    CString name, type, target, queue, line;
    GetDlgItemText(1014, line);
    GetDlgItemText(1011, name);
    GetDlgItemText(1061, type);
    GetDlgItemText(1012, target);
    GetDlgItemText(1013, queue);
    // Name and target are trimmed before the checks, so the stored values are the checked ones.
    // Queue and serial line are kept as typed.
    for (CString* text : {&name, &target}) {
        text->TrimLeft();
        text->TrimRight();
    }
    if (!CPortManager::IsValidPortName(name)) {
        AfxMessageBox(IDS_BAD_PORT_NAME, MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(1011)) edit->SetFocus();
        return;
    }
    if (unsigned problem = CheckPortTarget(type, target)) {
        AfxMessageBox(problem, MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(1012)) edit->SetFocus();
        return;
    }
    // The parsed settings serve as a check; the definition keeps the text of the line, and for
    // Serial ports alone.
    SerialSettings settings;
    if (type.CompareNoCase("Serial") == 0 && !ParseSerialSettings(line.str(), settings)) {
        AfxMessageBox(IDS_BAD_LINE, MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(1014)) edit->SetFocus();
        return;
    }
    CPortDefinition definition;
    if (type.CompareNoCase("Serial") == 0) definition.serial = line;
    definition.type = type;
    definition.target = target;
    definition.queue = queue;
    if (LONG result = m_ports.AddPort(name, definition); result != ERROR_SUCCESS) {
        ShowCode(IDS_PORT_NOT_STORED, result);
        return;
    }
    // Set after the port has been stored, for CPortDialogs::AddPort to read once the modal loop
    // has returned.
    m_name = name;
    EndDialog(IDOK);
}

CDeletePortDlg::CDeletePortDlg(CPortManager& ports, CWnd* parent) : CDialog(IDD_DELETE_PORT, parent), m_ports(ports) {}

BOOL CDeletePortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* list = GetDlgItemAs<CListBox>(1051)) {
        // Without a name list the box stays empty, and OnOK then answers with the request to
        // select a port.
        if (std::unique_ptr<CPortNameList> names = m_ports.CreateNameList()) {
            CString name;
            while (names->NextName(name)) list->AddString(name);
        }
    }
    return TRUE;
}

void CDeletePortDlg::OnOK() {
    auto* list = GetDlgItemAs<CListBox>(1051);
    CString name;
    // A negative index means that nothing is selected, so GetText is not called with it.
    if (!list || list->GetCurSel() < 0) {
        AfxMessageBox(IDS_SELECT_DELETE_PORT, MB_ICONINFORMATION);
        return;
    }
    list->GetText(list->GetCurSel(), name);
    if (LONG result = m_ports.DeletePort(name); result != ERROR_SUCCESS) {
        ShowCode(IDS_PORT_NOT_DELETED, result);
        return;
    }
    EndDialog(IDOK);
}

bool CPortDialogs::AddPort(CPortService& service, CString& newName, CWnd* parent) {
    // The dialogs need the manager's own methods; for another kind of service the call returns
    // false without showing anything.
    auto* ports = dynamic_cast<CPortManager*>(&service);
    if (!ports) return false;
    CAddPortDlg dialog(*ports, parent);
    if (dialog.DoModal() != IDOK) return false;
    // The caller's string is changed on success alone; after a cancel it keeps its old value.
    newName = dialog.m_name;
    return true;
}

bool CPortDialogs::DeletePort(CPortService& service, CWnd* parent) {
    auto* ports = dynamic_cast<CPortManager*>(&service);
    if (!ports) return false;
    CDeletePortDlg dialog(*ports, parent);
    return dialog.DoModal() == IDOK;
}
