/*
 * Lets the operator take a medium from the stored records or type one with its ink limit. Picking
 * an entry copies its name and limit into the edits, and saving checks both fields and then writes
 * the record. DescRecordDlgMediaList runs this modally and hands back the name.
 */
#include "dialogs/media_choice_dlg.h"

#include "platform/base/message_service.h"
#include "platform/media/media_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/print_env_pages_ids.h"

CMediaChoiceDlg::CMediaChoiceDlg(const CString& medium, CWnd* parent)
    : CDialog(IDD_MEDIA_CHOICE, parent), m_medium(medium) {
    MapCommand(IDC_MEDIA_CHOICE_LIST, LBN_SELCHANGE, [this] { OnPick(); });
}

BOOL CMediaChoiceDlg::OnInitDialog() {
    DescRecordGetMediaList(m_names);
    CDescRecord record;
    if (GetDescRecord(m_medium.c_str(), &record)) m_inkLimit = record.inkLimit;
    CListBox* list = GetDlgItemAs<CListBox>(IDC_MEDIA_CHOICE_LIST);
    for (const CString& name : m_names) list->AddString(name.c_str());
    // An unknown medium gives index -1, which leaves the list without a selection.
    list->SetCurSel(list->FindStringExact(-1, m_medium.c_str()));
    // Called last, so that the first load of the edits shows the limit read above.
    return CDialog::OnInitDialog();
}

void CMediaChoiceDlg::OnPick() {
    const CListBox* list = GetDlgItemAs<CListBox>(IDC_MEDIA_CHOICE_LIST);
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0 || size_t(index) >= m_names.size()) return;
    // The list position serves as an index into m_names, so the list box must keep the order in
    // which the names were added.
    m_medium = m_names[size_t(index)];
    CDescRecord record;
    // A failed lookup gives 0, so the previous medium's limit is not carried over.
    m_inkLimit = GetDescRecord(m_medium.c_str(), &record) ? record.inkLimit : 0;
    UpdateData(FALSE);
}

// A medium not yet stored gets its record when the dialog closes with OK.
void CMediaChoiceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEDIA_CHOICE_NAME, m_medium);
    DDX_Text(pDX, IDC_MEDIA_CHOICE_LIMIT, m_inkLimit);
    DDV_MinMaxInt(pDX, m_inkLimit, 0, 1000);
    if (!pDX->m_bSaveAndValidate) return;
    if (!IsValidDescRecordName(m_medium.c_str())) {
        AfxMessageBox(IDS_MEDIA_BAD_NAME, MB_ICONINFORMATION);
        // Makes the name the control the failure refers to, as the limit was exchanged after it.
        pDX->PrepareEditCtrl(IDC_MEDIA_CHOICE_NAME);
        pDX->Fail();
    }
    CDescRecord record;
    record.name = m_medium;
    record.inkLimit = m_inkLimit;
    // Runs for a medium picked from the list too, with the limit as it now stands in the edit.
    PutDescRecord(record);
}

int DescRecordDlgMediaList(CWnd* parent, CString& medium) {
    CMediaChoiceDlg dlg(medium, parent);
    if (dlg.DoModal() != IDOK) return 0;
    medium = dlg.m_medium;
    return 1;
}
