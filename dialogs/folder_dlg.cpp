/*
 * Lets the operator type a folder or pick one in a browser, and creates a missing one on request.
 * m_folder carries the path in and out: DoDataExchange copies it to and from the edit field,
 * OnBrowse replaces it and OnOK checks it before the dialog closes.
 */
#include "dialogs/folder_dlg.h"

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "resources/qvui7/small_dialog_ids.h"

#include <sys/stat.h>

namespace {

bool FolderExists(const CString& folder) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder; an ordinary file of
    // that name does not.
    return !folder.IsEmpty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The string with the folder as its insert; the string id stays with the question.
int Ask(unsigned stringId, const CString& folder, unsigned type) {
    CMessageRequest request;
    AfxFormatString1(request.text, stringId, folder.c_str());
    request.stringId = stringId;
    request.type = type;
    request.helpId = stringId;
    return ShowMessage(request);
}

}  // namespace

CFolderDlg::CFolderDlg(CWnd* pParentWnd) : CFolderDlg(0, pParentWnd) {}

CFolderDlg::CFolderDlg(UINT promptId, CWnd* pParentWnd) : CDialog(IDD_FOLDER, pParentWnd), m_promptId(promptId) {
    MapCommand(IDC_FOLDER_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
}

BOOL CFolderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_promptId) SetDlgItemText(IDC_FOLDER_PROMPT, LoadResString(m_promptId).c_str());
    return TRUE;
}

void CFolderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER_PATH, m_folder);
}

void CFolderDlg::OnBrowse() {
    // Takes in the typed text first, so a cancelled browse leaves m_folder in step with the field.
    UpdateData(TRUE);
    CString title;
    if (m_promptId) title = LoadResString(m_promptId);
    CString folder = m_folder;
    if (!AfxBrowseForFolder(title.c_str(), this, folder)) return;
    m_folder = folder;
    SetDlgItemText(IDC_FOLDER_PATH, m_folder.c_str());
}

void CFolderDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!FolderExists(m_folder)) {
        if (Ask(IDS_FOLDER_CREATE, m_folder, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // mkdir creates the last level only: if /a is missing, /a/b fails and the dialog stays
        // open. The process's umask narrows the 0777.
        if (m_folder.IsEmpty() || ::mkdir(m_folder.c_str(), 0777) != 0) {
            Ask(IDS_FOLDER_CREATE_FAILED, m_folder, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    EndDialog(IDOK);
}
