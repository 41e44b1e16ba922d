/*
 * Runs the wizard as ten pages of one class that share a single QueueSetupInfo, the page number
 * choosing the behaviour. Leaving a page with Next first moves its controls into the info, then
 * checks them there and names the page to follow. A local queue takes pages 0 to 6 in order and a
 * monitor skips 4; a removal goes 0, 1, 7, 8, 9, without 8 for a monitor. Back has to retrace the
 * same branches. No queue is set up or removed here: the caller does that from the info once
 * RunSetupWizard gives true.
 */
#include "queue/app/setup_wizard.h"

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ports/port_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "queue/app/queue_ids.h"
#include "queue/queue_registry.h"

#include <sys/stat.h>
#include <vector>

namespace {

enum : unsigned {
    IDD_SETUP_FIRST = 4356,
    IDS_WIZARD_CAPTION = 6157,
    IDS_BROWSE_TITLE = 6158,
    IDS_NOT_ADMIN = 7220,
    IDS_NO_QUEUES = 7221,
    IDS_NO_DIRECTORY = 7222,
    IDS_ASK_CREATE = 7223,
    IDS_NOT_CREATED = 7224,
    IDS_SELECT_PORT = 7225,
    IDS_ENTER_NAME = 7226,
    IDS_SELECT_QUEUE = 7227,
};

// The dialog templates are numbered consecutively in page order, so PageId(5) is 4356 + 5 = 4361.
// A page inserted in the middle shifts the ids after it.
LRESULT PageId(int number) { return LRESULT(IDD_SETUP_FIRST + unsigned(number)); }

// stat follows symbolic links, so a link to a directory counts as one. A path that cannot be
// examined gives false, just like one that does not exist.
bool IsDirectory(const CString& path) {
    struct stat st = {};
    return !path.IsEmpty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The page keeps references to info and registry, so both must outlive it. ports may be null; the
// port buttons then do nothing and the port list is not filled.
CSetupPage::CSetupPage(int number, QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports)
    : CPropertyPage(IDD_SETUP_FIRST + unsigned(number)), m_number(number), m_info(info), m_registry(registry),
      m_ports(ports) {
    if (number == 3)
        MapCommand(1041, 0, [this] {
            CString title, folder;
            AfxLoadString(IDS_BROWSE_TITLE, title);
            GetDlgItemText(1011, folder);
            if (AfxGetDialogService().BrowseForFolder(title, folder, GetSafeHwnd())) SetDlgItemText(1011, folder);
        });
    // Id 1041 is the browse button on page 3 and the add button on page 4, so each command is
    // mapped only for its own page number.
    if (number == 4) {
        MapCommand(1041, 0, [this] {
            CString name;
            if (m_ports && m_ports->AddPortDialog(name, this)) FillPorts(name);
        });
        // The selection is read before the dialog runs, because FillPorts empties the list. If the
        // selected port is the one deleted, FillPorts falls back to the first entry.
        MapCommand(1042, 0, [this] {
            CString current;
            GetDlgItemText(1061, current);
            if (m_ports && m_ports->DeletePortDialog(this)) FillPorts(current);
        });
    }
}

BOOL CSetupPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_number == 4) FillPorts(m_info.port);
    // The page text comes from the template as a pattern with %1 in it.
    if (m_number == 6) {
        CString pattern, text;
        GetDlgItemText(1001, pattern);
        text = pattern;
        text.Replace("%1", "Calderine");
        SetDlgItemText(1001, text);
    }
    if (m_number == 7)
        if (auto* list = GetDlgItemAs<CListBox>(1051)) {
            std::vector<CString> names;
            m_registry.EnumQueues(names);
            for (const CString& name : names) list->AddString(name);
        }
    return TRUE;
}

// Rebuilds the port list and selects the given port. An empty or unknown name selects the first
// entry. With no ports at all nothing can be selected, and the empty port is caught when Next is
// pressed.
void CSetupPage::FillPorts(const CString& select) {
    auto* box = GetDlgItemAs<CComboBox>(1061);
    if (!box || !m_ports) return;
    box->ResetContent();
    if (std::unique_ptr<CPortNameList> names = m_ports->CreateNameList()) {
        CString name;
        while (names->NextName(name)) box->AddString(name);
    }
    int index = select.IsEmpty() ? -1 : box->FindStringExact(-1, select);
    box->SetCurSel(index >= 0 ? index : 0);
}

BOOL CSetupPage::OnSetActive() {
    // Page 0 has nothing to go back to. Pages 6 and 9 end the two branches, set-up and removal, so
    // they offer Finish in place of Next.
    DWORD buttons = m_number == 0 ? DWORD(PSWIZB_NEXT) : DWORD(PSWIZB_BACK | PSWIZB_NEXT);
    if (m_number == 6 || m_number == 9) buttons = PSWIZB_BACK | PSWIZB_FINISH;
    GetSheet()->SetWizardButtons(buttons);
    // Set on each activation and not in OnInitDialog, because the user can go back to page 7 and
    // choose another queue with another folder.
    if (m_number == 8) SetDlgItemText(1011, m_info.spoolDir);
    return CPropertyPage::OnSetActive();
}

// Control ids repeat between pages, so the page number decides which field a control fills: 1021
// is the mode, the monitor choice or the folder deletion. Radio values are zero-based positions in
// the group: mode 0 sets up a queue, mode 1 removes one. Pages 5 and 7 both fill m_info.name,
// typed on one and picked on the other.
void CSetupPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    switch (m_number) {
    case 1: DDX_Radio(pDX, 1021, m_info.mode); break;
    case 2: DDX_Radio(pDX, 1021, m_info.monitor); break;
    case 3: DDX_Text(pDX, 1011, m_info.spoolDir); break;
    case 4: DDX_CBString(pDX, 1061, m_info.port); break;
    case 5:
        DDX_Text(pDX, 1011, m_info.name);
        DDX_Check(pDX, 1031, m_info.autostart);
        break;
    case 7: DDX_LBString(pDX, 1051, m_info.name); break;
    case 8: DDX_Radio(pDX, 1021, m_info.deleteDirectory); break;
    default: break;
    }
}

// Only shows the message and moves the focus (0 leaves it alone); the caller must still return -1
// to keep the page open.
void CSetupPage::Stay(unsigned message, int focusId) {
    AfxMessageBox(message, MB_ICONINFORMATION);
    if (focusId)
        if (CWnd* item = GetDlgItem(focusId)) item->SetFocus();
}

bool CSetupPage::CheckDirectory() {
    if (IsDirectory(m_info.spoolDir)) return true;
    // A monitor's folder has to exist already, so creating it is offered only for a local queue.
    if (m_info.monitor || m_info.spoolDir.IsEmpty()) {
        AfxMessageBox(IDS_NO_DIRECTORY, MB_ICONINFORMATION);
        return false;
    }
    if (AfxMessageBox(IDS_ASK_CREATE, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // mkdir makes only the last level: for /a/b/c the folder /a/b must exist, or the call fails
    // and the user is told. It also fails when the path names an ordinary file.
    if (::mkdir(m_info.spoolDir.c_str(), 0775) == 0) return true;
    AfxMessageBox(IDS_NOT_CREATED, MB_ICONEXCLAMATION);
    return false;
}

// Gives -1 to stay on the page, 0 for the next page in the order they were added, or a page id to
// jump to. UpdateData must come first, since the checks below read m_info and not the controls.
LRESULT CSetupPage::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    switch (m_number) {
    case 0:
        if (IsUserAdmin(m_registry)) return 0;
        Stay(IDS_NOT_ADMIN, 0);
        return -1;
    case 1: {
        if (m_info.mode == 0) return PageId(2);
        std::vector<CString> names;
        // A removal needs at least one installed queue; otherwise page 7 would show an empty list.
        if (!m_registry.EnumQueues(names) || names.empty()) {
            Stay(IDS_NO_QUEUES, 0);
            return -1;
        }
        return PageId(7);
    }
    case 3:
        if (!CheckDirectory()) {
            if (CWnd* edit = GetDlgItem(1011)) edit->SetFocus();
            return -1;
        }
        // A monitor does not print, so it skips the port page.
        return m_info.monitor ? PageId(5) : PageId(4);
    case 4:
        if (m_info.port.IsEmpty()) {
            Stay(IDS_SELECT_PORT, 1061);
            return -1;
        }
        return 0;
    case 5:
        if (m_info.name.IsEmpty()) {
            Stay(IDS_ENTER_NAME, 1011);
            return -1;
        }
        if (!IsValidSetupName(m_info.name)) {
            CString text;
            AfxFormatString1(text, IDS_BAD_QUEUE_NAME, m_info.name);
            AfxMessageBox(text, MB_ICONINFORMATION);
            if (CWnd* edit = GetDlgItem(1011)) edit->SetFocus();
            return -1;
        }
        return 0;
    case 7: {
        bool monitor = false;
        CString dir, port;
        if (m_info.name.IsEmpty()) {
            Stay(IDS_SELECT_QUEUE, 1051);
            return -1;
        }
        // The fields the set-up pages use are overwritten with the stored values of the chosen
        // queue; page 8 shows the folder from here.
        m_registry.ReadQueue(m_info.name, monitor, dir, port);
        // The later reset of deleteDirectory matters when the user chose deletion for a local
        // queue on page 8, then went back and picked a monitor.
        m_info.monitor = monitor ? 1 : 0;
        m_info.spoolDir = dir;
        m_info.port = port;
        // A monitor's folder is another computer's live queue: never deleted from here.
        if (monitor) m_info.deleteDirectory = 0;
        return monitor ? PageId(9) : PageId(8);
    }
    default: return 0;
    }
}

// Names the previous page only where the route depends on a choice or skips numbers; it must be
// changed together with the jumps in OnWizardNext. For example, page 5 goes back to 3 for a
// monitor and to 4 for a local queue.
LRESULT CSetupPage::OnWizardBack() {
    switch (m_number) {
    case 5: return m_info.monitor ? PageId(3) : PageId(4);
    case 7: return PageId(1);
    case 9: return m_info.monitor ? PageId(7) : PageId(8);
    default: return 0;
    }
}

// The pages that offer Finish, 6 and 9, exchange no fields, so nothing is left to check.
BOOL CSetupPage::OnWizardFinish() { return TRUE; }

CSetupWizard::CSetupWizard(QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports)
    : CPropertySheet(IDS_WIZARD_CAPTION) {
    SetWizardMode();
    // The order of adding matters: a 0 from OnWizardNext or OnWizardBack means the neighbour in
    // this order. The sheet gets plain pointers; the array keeps ownership.
    for (int i = 0; i < 10; ++i) {
        m_setupPages[std::size_t(i)] = std::make_unique<CSetupPage>(i, info, registry, ports);
        AddPage(m_setupPages[std::size_t(i)].get());
    }
}

// The pages write into info as the user moves along, so it may be changed even when the wizard is
// cancelled. Use it only when the result is true.
bool RunSetupWizard(QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports) {
    CSetupWizard wizard(info, registry, ports);
    return wizard.DoModal() == ID_WIZFINISH;
}
