/*
 * Puts the stamps of image files before the operator and returns the answer as the dialog's
 * result. Both dialogs copy the stamps they are given and fill their fields once, in OnInitDialog,
 * through the two formatting functions. The buttons beyond OK and Cancel end the dialog with their
 * own ids, so the caller can tell the answers apart.
 */
#include "app/file_query_dlgs.h"

#include "platform/base/mfx_string.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/locator_ids.h"

CString FormatFileSize(std::int64_t size) {
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    return FormatString("%lld", static_cast<long long>(size)) + " " + LoadResString(IDS_SIZE_UNIT);
}

CString FormatFileTime(std::int64_t time) {
    const auto t = static_cast<std::time_t>(time);
    return CMfxString::PrintDate(t) + " " + CMfxString::PrintTime(t);
}

CFileCompareDlg::CFileCompareDlg(const CFileStatus& stored, const CFileStatus& found, CWnd* parent)
    : CDialog(IDD_FILE_COMPARE, parent), m_stored(stored), m_found(found) {
    // Without this mapping the button would not close the dialog with a result of its own.
    MapCommand(IDC_LOCATE_SKIP_ALL, BN_CLICKED, [this] { EndDialog(IDC_LOCATE_SKIP_ALL); });
}

BOOL CFileCompareDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // With no application name the template's caption stays.
    if (const char* app = AfxGetAppName()) SetWindowText(app);
    SetDlgItemText(IDC_COMPARE_NAME, m_found.m_szFullName.c_str());
    SetDlgItemText(IDC_COMPARE_FOUND_SIZE, FormatFileSize(m_found.m_size).c_str());
    SetDlgItemText(IDC_COMPARE_STORED_SIZE, FormatFileSize(m_stored.m_size).c_str());
    SetDlgItemText(IDC_COMPARE_FOUND_TIME, FormatFileTime(m_found.m_mtime).c_str());
    SetDlgItemText(IDC_COMPARE_STORED_TIME, FormatFileTime(m_stored.m_mtime).c_str());
    return TRUE;
}

CFileFoundDlg::CFileFoundDlg(const CFileStatus& found, CWnd* parent)
    : CDialog(IDD_FILE_FOUND, parent), m_found(found) {
    MapCommand(IDC_LOCATE_SKIP_ALL, BN_CLICKED, [this] { EndDialog(IDC_LOCATE_SKIP_ALL); });
    MapCommand(IDC_LOCATE_LOOK_FURTHER, BN_CLICKED, [this] { EndDialog(IDC_LOCATE_LOOK_FURTHER); });
}

BOOL CFileFoundDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString title;
    // The caption takes only the file name; the folder has its own field below.
    AfxFormatString1(title, IDS_LOCATE_TITLE, SplitFileName(m_found.m_szFullName.c_str()).c_str());
    SetWindowText(title.c_str());
    SetDlgItemText(IDC_FOUND_FOLDER, SplitPathName(m_found.m_szFullName.c_str()).c_str());
    SetDlgItemText(IDC_FOUND_SIZE, FormatFileSize(m_found.m_size).c_str());
    SetDlgItemText(IDC_FOUND_TIME, FormatFileTime(m_found.m_mtime).c_str());
    return TRUE;
}
