/*
 * Keeps one folder of ICC files and a choice within it in step with a combo box. SetProfilePath
 * splits a path into the folder, which the combo box holds, and the file name in m_name;
 * GetProfilePath joins them again. DoDataExchange carries m_name to the list and back, and on the
 * way back loads the chosen file into m_profile as a test. Import and delete change the folder on
 * disk, then refill the list and use the same exchange.
 */
#include "dialogs/profile_file_page.h"

#include "dialogs/error_reports.h"
#include "dialogs/shell_file_ops.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/color/profile_base.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "resources/qvui7/profile_sheet_ids.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr DWORD kListFlags = FCB_SORTED | FCB_FILESONLY | FCB_NOCASE;

bool IsFolder(const char* path) { return path && *path && QFileInfo(QString::fromUtf8(path)).isDir(); }

// The result keeps its dot: "a.b.icm" gives ".icm" and the pattern "*.icc" gives ".icc". A name
// whose only dot comes first, such as ".icm", counts as having no extension.
CString Extension(const CString& name) {
    const std::string& s = name.str();
    const size_t dot = s.rfind('.');
    return dot == std::string::npos || dot == 0 ? CString() : CString(s.substr(dot));
}

}  // namespace

CProfileFilePage::CProfileFilePage(UINT templateId, std::unique_ptr<CProfileBase> profile)
    : CPropertyPage(templateId), m_profile(std::move(profile)) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_fileList.SetBuddy(&m_description);
    MapCommand(IDC_PROFILE_IMPORT, BN_CLICKED, [this] { OnImport(); });
    MapCommand(IDC_PROFILE_DELETE, BN_CLICKED, [this] { OnDelete(); });
    // A new selection only updates the button here; the file is not loaded until the next saving
    // exchange.
    MapCommand(IDC_PROFILE_LIST, CBN_SELCHANGE, [this] { UpdateDeleteButton(); });
}

CProfileFilePage::~CProfileFilePage() = default;

void CProfileFilePage::SetProfilePath(const char* path) {
    const CString mask = LoadResString(IDS_PRINTER_PROFILE_MASK);
    // Tested before splitting, because a folder such as "/a/icc" would otherwise be taken as the
    // file "icc" in "/a".
    if (IsFolder(path)) {
        m_fileList.SetFileMask(path, mask.c_str(), kListFlags);
        m_name = CString();
        return;
    }
    m_fileList.SetFileMask(SplitPathName(path ? path : "").c_str(), mask.c_str(), kListFlags);
    m_name = SplitFileName(path ? path : "");
}

// Answers from m_name, so a selection made since the last saving exchange does not show yet.
CString CProfileFilePage::GetProfilePath() const {
    return m_name.IsEmpty() ? CString() : m_fileList.BuildPathName(m_name.c_str());
}

CString CProfileFilePage::SystemColorFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    CString user;
    if (dataHome && *dataHome) user = BuildFileName(dataHome, "color/icc");
    else if (home && *home) user = BuildFileName(home, ".local/share/color/icc");
    // With neither variable set, user is empty and fails the test too. A set XDG_DATA_HOME without
    // the folder leads straight to the shared one; HOME is not tried.
    return IsFolder(user.c_str()) ? user : CString("/usr/share/color/icc");
}

BOOL CProfileFilePage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    m_fileList.FitDroppedWidth();
    return result;
}

BOOL CProfileFilePage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    UpdateDeleteButton();
    return result;
}

void CProfileFilePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROFILE_LIST, m_fileList);
    DDX_Control(pDX, IDC_PROFILE_TEXT, m_description);
    // The list must be filled before the next line, which can only select a name that is already
    // in it.
    if (!pDX->m_bSaveAndValidate) m_fileList.Fill();
    DDX_CBStringExact(pDX, IDC_PROFILE_LIST, m_name);
    if (!pDX->m_bSaveAndValidate) {
        m_fileList.UpdateBuddy();
        return;
    }
    // The none entry stands for no file.
    m_name = SplitFileName(m_fileList.GetSelectedPath().c_str());
    // m_validate is off only while OnDelete reads the selection.
    if (m_name.IsEmpty() || !m_validate) return;
    if (m_profile->LoadIccFile(m_fileList.BuildPathName(m_name.c_str()).c_str())) {
        m_validated = TRUE;
        return;
    }
    ReportColorMatchingError(m_profile->GetError(), m_name.c_str());
    // Cleared so that GetProfilePath cannot hand out the refused file.
    m_name = CString();
    m_validated = FALSE;
    // Names the control that gets the focus when Fail breaks off the exchange.
    pDX->PrepareCtrl(IDC_PROFILE_LIST);
    pDX->Fail();
}

BOOL CProfileFilePage::OnApply() {
    // m_name is empty for the none entry as well as for no selection. Any answer but yes refuses
    // the apply.
    if (m_applyQuestion != 0 && m_name.IsEmpty() && AfxMessageBox(m_applyQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    return CPropertyPage::OnApply();
}

void CProfileFilePage::UpdateDeleteButton() {
    CWnd* button = GetDlgItem(IDC_PROFILE_DELETE);
    if (!button || !m_fileList.GetSafeHwnd()) return;
    CString text;
    const int index = m_fileList.GetCurSel();
    if (index >= 0) m_fileList.GetLBText(index, text);
    button->EnableWindow(!text.IsEmpty());
}

// Compares extensions without regard to case. With the mask "*.icc;*.icm", "photo.ICM" keeps its
// name, while "photo.txt" and "photo" both become "photo.icm".
CString CProfileFilePage::ImportedName(const CString& sourceName) const {
    const CString extension = Extension(sourceName);
    const std::string& mask = m_fileList.GetMask().str();
    for (size_t start = 0; start <= mask.size();) {
        // After the last pattern find returns npos; min turns that into the mask's length, so the
        // pattern is still read and start then passes the end of the loop.
        const size_t end = std::min(mask.find(';', start), mask.size());
        const CString pattern(mask.substr(start, end - start));
        if (!extension.IsEmpty() && strcasecmp(Extension(pattern).c_str(), extension.c_str()) == 0) return sourceName;
        start = end + 1;
    }
    return SplitPathNoExtName(sourceName.c_str()) + ".icm";
}

void CProfileFilePage::OnImport() {
    const CString filter = LoadResString(IDS_PROFILE_IMPORT_FILTER) + LoadResString(20533) + "|";
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), GetParent());
    const CString title = LoadResString(IDS_PROFILE_IMPORT_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = SystemColorFolder();
    if (dialog.DoModal() != IDOK) return;
    const CString source = dialog.GetPathName();
    // A wrong file is refused before anything is copied, so it never replaces a profile.
    if (!m_profile->LoadIccFile(source.c_str())) {
        ReportColorMatchingError(m_profile->GetError(), SplitFileName(source.c_str()).c_str());
        return;
    }
    const CString name = ImportedName(SplitFileName(source.c_str()));
    const CString target = BuildFileName(m_fileList.GetFolder().c_str(), name.c_str());
    // Only a changed name is checked here: "photo.txt" turned into "photo.icm" could meet a
    // different profile that the user never named.
    if (name != SplitFileName(source.c_str()) && QFileInfo::exists(QString::fromUtf8(target.c_str()))) {
        CString text;
        AfxFormatString1(text, AFX_IDP_FAILED_ACCESS_WRITE, name.c_str());
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        return;
    }
    if (!ShellCopyFile(source.c_str(), target.c_str(), FALSE)) return;
    // Kept because the saving exchange below overwrites m_name, and clears it when the load fails.
    const CString previous = m_name;
    m_fileList.Fill();
    if (m_fileList.FindStringExact(-1, name.c_str()) >= 0) {
        m_fileList.SetCurSel(m_fileList.FindStringExact(-1, name.c_str()));
        m_fileList.UpdateBuddy();
        // Runs the page's normal check on the copy in its new place. If that fails, the copy is
        // deleted and the former choice is selected again.
        if (!UpdateData(TRUE)) {
            ShellDeleteFile(target.c_str(), TRUE);
            m_fileList.Fill();
            m_name = previous;
            UpdateData(FALSE);
        }
    }
    UpdateDeleteButton();
}

void CProfileFilePage::OnDelete() {
    // Without the check, a file that does not load as a profile can still be read from the list
    // and deleted.
    m_validate = FALSE;
    UpdateData(TRUE);
    m_validate = TRUE;
    if (m_name.IsEmpty()) return;
    if (!ShellDeleteFile(m_fileList.BuildPathName(m_name.c_str()).c_str(), FALSE)) return;
    m_fileList.Fill();
    UpdateData(FALSE);
    UpdateDeleteButton();
}

void CInputProfilePage::DoDataExchange(CDataExchange* pDX) {
    CProfileFilePage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PROFILE_EMBEDDED, m_useEmbedded);
}
