/*
 * Keeps two values, the log switch and the log path, and brings the controls in line with them
 * after each exchange, click or file choice. SetLogging is the centre: the exchange and the check
 * box both go through it, so a switched-off log has an empty path and a switched-on one has a
 * path. View and Delete work on the path read afresh from the edit and test the file again, since
 * the buttons' state may be older than the typed text. Store hands the two values back to the
 * options.
 */
#include "dialogs/print_log_page.h"

#include "dialogs/settings_dialogs.h"
#include "dialogs/shell_file_ops.h"
#include "colormgmt/app_settings.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "resources/qvui7/options_pages_ids.h"

#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace {

// The chosen file need not be writable yet; the dialog service leaves that flag to the toolkit.
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;

bool StartDetached(const CString& program, const CString& argument, const CString& folder) {
    return QProcess::startDetached(QString::fromStdString(program.str()), {QString::fromStdString(argument.str())},
                                   QString::fromStdString(folder.str()));
}

// A function-local static, so it exists from the first use on. It starts empty, which OnView takes
// as a request for StartDetached.
CPrintLogPage::ViewerStart& Starter() {
    static CPrintLogPage::ViewerStart start;
    return start;
}

CUserSettingsMgr* UserSettings() { return GetAppSettings().GetUserSettings(); }

}  // namespace

// The returned function lets a caller put the earlier start back later.
CPrintLogPage::ViewerStart CPrintLogPage::SetViewerStart(ViewerStart start) { return std::exchange(Starter(), std::move(start)); }

CPrintLogPage::CPrintLogPage(const COptionsValues& values) : COptionsPage(IDD_OPTIONS_PRINT_LOG) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_logOn = values.printLog.enabled ? 1 : 0;
    m_path = values.printLog.path;
    MapCommand(IDC_PRINT_LOG_ON, BN_CLICKED, [this] { OnLogOnOff(); });
    MapCommand(IDC_PRINT_LOG_CHOOSE, BN_CLICKED, [this] { OnChooseFile(); });
    MapCommand(IDC_PRINT_LOG_VIEW, BN_CLICKED, [this] { OnView(); });
    MapCommand(IDC_PRINT_LOG_DELETE, BN_CLICKED, [this] { OnDelete(); });
}

CPrintLogPage::~CPrintLogPage() = default;

void CPrintLogPage::Store(COptionsValues& values) const {
    values.printLog.enabled = m_logOn ? TRUE : FALSE;
    values.printLog.path = m_path;
}

// The viewer edit is filled here and not by the exchange: its text is no member, and OnView reads
// it straight from the control.
BOOL CPrintLogPage::OnInitDialog() {
    CString viewer;
    if (CUserSettingsMgr* settings = UserSettings()) viewer = settings->GetString(IniQvPrintLogViewer);
    if (viewer.IsEmpty()) viewer = DefaultViewer();
    SetDlgItemText(IDC_PRINT_LOG_VIEWER, viewer.c_str());
    return COptionsPage::OnInitDialog();
}

// SetLogging runs in both directions. On saving, a checked log with an empty edit therefore gets
// the default path, and an unchecked one loses its path before Store can see it.
void CPrintLogPage::DoDataExchange(CDataExchange* pDX) {
    COptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PRINT_LOG_ON, m_logOn);
    DDX_Text(pDX, IDC_PRINT_LOG_PATH, m_path);
    SetLogging(m_logOn);
}

// Switching off empties the path, so off and on again gives PRINT.LOG in the configuration folder
// and not the file chosen before.
void CPrintLogPage::SetLogging(int on) {
    if (on) {
        m_logOn = 1;
        // The configuration folder, which is writable where the program's folder need not be.
        if (m_path.IsEmpty()) m_path = BuildFileName(GetConfigFolder().c_str(), "PRINT.LOG");
    } else {
        m_logOn = 0;
        m_path.Empty();
    }
    GetDlgItem(IDC_PRINT_LOG_PATH)->EnableWindow(m_logOn);
    GetDlgItem(IDC_PRINT_LOG_CHOOSE)->EnableWindow(m_logOn);
    SetDlgItemText(IDC_PRINT_LOG_PATH, m_path.c_str());
    UpdateFileButtons();
}

bool CPrintLogPage::LogFileExists() const {
    return !m_path.IsEmpty() && QFileInfo(QString::fromStdString(m_path.str())).isFile();
}

void CPrintLogPage::UpdateFileButtons() {
    const BOOL exists = LogFileExists() ? TRUE : FALSE;
    GetDlgItem(IDC_PRINT_LOG_VIEW)->EnableWindow(exists);
    GetDlgItem(IDC_PRINT_LOG_DELETE)->EnableWindow(exists);
}

// The check box is read directly because a click runs no exchange, and m_logOn still holds the old
// state.
void CPrintLogPage::OnLogOnOff() { SetLogging(IsDlgButtonChecked(IDC_PRINT_LOG_ON) ? 1 : 0); }

void CPrintLogPage::OnChooseFile() {
    CString filter = LoadResString(IDS_PRINT_LOG_FILTER);
    filter += "|";
    // FALSE makes it a save dialog, so a file that does not exist yet can be named; "log" is the
    // extension added to a bare name.
    CFileDialog dialog(FALSE, "log", m_path.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN,
                       filter.c_str(), this);
    if (dialog.DoModal() != IDOK) return;
    m_path = dialog.GetPathName();
    SetDlgItemText(IDC_PRINT_LOG_PATH, m_path.c_str());
    UpdateFileButtons();
}

void CPrintLogPage::OnView() {
    // The path as the edit holds it, which the operator may have typed.
    GetDlgItemText(IDC_PRINT_LOG_PATH, m_path);
    // The View button may still be enabled from an earlier path, so the file is tested again for
    // the text just read.
    if (!LogFileExists()) return;
    CString viewer;
    GetDlgItemText(IDC_PRINT_LOG_VIEWER, viewer);
    viewer.Trim();
    if (viewer.IsEmpty()) {
        viewer = DefaultViewer();
        SetDlgItemText(IDC_PRINT_LOG_VIEWER, viewer.c_str());
    }
    // The conditional yields a temporary copy of the chosen function, which the const reference
    // keeps alive to the end of the method.
    const ViewerStart& start = Starter() ? Starter() : ViewerStart(&StartDetached);
    // A viewer that did not start is not written to the settings, so the remembered one stays.
    if (!start(viewer, m_path, SplitPathName(m_path.c_str()))) return;
    if (CUserSettingsMgr* settings = UserSettings()) settings->PutString(IniQvPrintLogViewer, viewer.c_str());
}

void CPrintLogPage::OnDelete() {
    GetDlgItemText(IDC_PRINT_LOG_PATH, m_path);
    if (!LogFileExists()) return;
    ShellDeleteFile(m_path.c_str(), FALSE);
    // Looks at the disk again: if the file is still there, both buttons stay enabled.
    UpdateFileButtons();
}
