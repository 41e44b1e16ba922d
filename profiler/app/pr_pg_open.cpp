/*
 * Lists the stored documents of one kind and opens or saves the one named by m_name, its path
 * built from the document folder, the name and the current document's extension. UpdateData
 * carries list, name and description between controls and members, and OpenSelectedDocument and
 * SaveDocument leave that call to their callers. The radio page adds the choice between new and
 * stored, and remembers the list selection while New is chosen so that returning to the stored
 * choice can restore it.
 */
#include "profiler/app/pr_pg_open.h"

#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/save_name.h"
#include "profiler/engine/desc_doc.h"
#include "resources/huel7/wizard_ids.h"

CPrPgOpen::CPrPgOpen(UINT nIDTemplate, UINT nIDCaption) : CPrPgDoc(nIDTemplate, nIDCaption) {
    m_fileList.NoInitialSelectNone();
    m_fileList.ShowNoExtension();
    m_fileList.SetBuddy(&m_descEdit);
}

CString CPrPgOpen::GetDocFolder() const {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    return settings ? settings->GetDocFolder() : CString();
}

CString CPrPgOpen::GetExtension() const {
    CDescDoc* doc = GetDocument();
    return doc ? doc->Extension() : CString();
}

BOOL CPrPgOpen::OnInitDialog() {
    const CString extension = GetExtension();
    m_maskPath = BuildFileName(GetDocFolder(), "*" + extension);
    m_descEdit.SetExtension(extension);
    m_fileList.SetFileMask(m_maskPath, kDocListFlags);
    return CPrPgDoc::OnInitDialog();
}

BOOL CPrPgOpen::OnSetActive() {
    // The list is filled before the base class loads the controls, because that load selects
    // m_name and the entry must already be there.
    m_fileList.Fill();
    return CPrPgDoc::OnSetActive();
}

void CPrPgOpen::DoDataExchange(CDataExchange* pDX) {
    CPrPgDoc::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZ_DESCRIPTION, m_descEdit);
    DDX_Text(pDX, IDC_WIZ_DESCRIPTION, m_description);
    DDX_Control(pDX, IDC_WIZ_FILES, m_fileList);
    DDX_CBStringExact(pDX, IDC_WIZ_FILES, m_name);
}

int CPrPgOpen::OpenSelectedDocument() {
    // A Yes clears the modified flags before the name is looked at. Refusal, a missing name, no
    // document and a failed open all give 0.
    if (!QueryDiscard()) return 0;
    if (m_name.IsEmpty()) {
        AfxMessageBox(IDS_WIZ_NO_NAME, MB_ICONINFORMATION);
        return 0;
    }
    CDescDoc* doc = GetDocument();
    if (!doc) return 0;
    return doc->OnOpenDocument(BuildFileName(GetDocFolder(), m_name + GetExtension())) ? 1 : 0;
}

void CPrPgOpen::NewDocument() {
    if (CDescDoc* doc = GetDocument()) {
        // No question is asked here, so a caller with changes to protect has to run QueryDiscard
        // first.
        doc->DeleteContents();
        doc->OnNewDocument();
    }
}

int CPrPgOpen::CheckSaveName() { return CheckSaveNameText(m_name, GetDocFolder(), GetExtension()); }

int CPrPgOpen::SaveDocument() {
    CDescDoc* doc = GetDocument();
    // A name the document does not accept ends the save before a file is written.
    if (!doc || !doc->SetProfileName(m_name)) return 0;
    const CString path = BuildFileName(GetDocFolder(), m_name + GetExtension());
    // Without settings the document keeps the table sizes it has.
    if (CProfilerSettings* settings = AfxGetProfilerContext().settings)
        doc->SetClutSizes(unsigned(settings->GetFromCmykSize()), unsigned(settings->GetToCmykSize()),
                          unsigned(settings->GetPreviewSize()), unsigned(settings->GetGamutSize()),
                          unsigned(settings->GetScannerSize()), unsigned(settings->GetMonitorSize()));
    if (!doc->OnSaveDocument(path)) return 0;
    // Cleared after a successful save, so that a failed one leaves the typed description marked as
    // edited.
    if (m_descEdit.IsWindow()) m_descEdit.SetModify(FALSE);
    return 1;
}

// CPrPgRadioOpen

void CPrPgRadioOpen::DoDataExchange(CDataExchange* pDX) {
    CPrPgOpen::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_WIZ_CHOICE, m_choice);
    if (!pDX->m_bSaveAndValidate) UpdateChoiceControls();
}

void CPrPgRadioOpen::UpdateChoiceControls() {
    const BOOL stored = m_choice == 1;
    if (m_fileList.IsWindow()) m_fileList.EnableWindow(stored);
    if (m_descEdit.IsWindow()) m_descEdit.EnableWindow(stored);
}

BOOL CPrPgRadioOpen::OnSetActive() {
    const BOOL result = CPrPgOpen::OnSetActive();
    // Read after the base class has refilled the list and selected m_name, so the index belongs to
    // the new list.
    m_rememberedSel = m_fileList.GetCurSel();
    return result;
}

LRESULT CPrPgRadioOpen::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    m_nav.next = NextPageOfChoice(m_nextTable, m_nextTableSize, m_choice, m_nav.next);
    return CPrPgOpen::OnWizardNext();
}

BOOL CPrPgRadioOpen::TakeDocumentChoice() {
    if (!UpdateData(TRUE)) return FALSE;
    // OpenSelectedDocument asks the discard question itself; asking before this line would put it
    // twice.
    if (m_choice == 1) return OpenSelectedDocument() != 0;
    // Emptying the document drops what was measured or entered in this wizard: ask first.
    if (!QueryDiscard()) return FALSE;
    NewDocument();
    return TRUE;
}

BOOL CPrPgRadioOpen::OnCommand(WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, which menu commands carry too; a non-zero lParam, the control's handle,
    // tells a button apart.
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (LOWORD(wParam) == IDC_WIZ_CHOICE) {
            OnChooseNew();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_WIZ_CHOICE_OPEN) {
            OnChooseOpen();
            return TRUE;
        }
    }
    return CPrPgOpen::OnCommand(wParam, lParam);
}

void CPrPgRadioOpen::OnChooseNew() {
    UpdateData(TRUE);
    // The selection must be remembered before it is cleared. Name and description are emptied as
    // well, or the load below would put them back into the controls.
    m_rememberedSel = m_fileList.GetCurSel();
    m_fileList.SetCurSel(-1);
    m_name.Empty();
    m_description.Empty();
    UpdateData(FALSE);
}

void CPrPgRadioOpen::OnChooseOpen() {
    UpdateData(TRUE);
    // Nothing was selected before, so the first entry is tried. If the list still has no
    // selection, the name stays as it was.
    if (m_rememberedSel < 0) m_rememberedSel = 0;
    m_fileList.SetCurSel(m_rememberedSel);
    // The name follows the selection, so that loading the controls keeps it.
    if (m_fileList.GetCurSel() >= 0) m_fileList.GetLBText(m_fileList.GetCurSel(), m_name);
    UpdateData(FALSE);
    // This comes after the load, which has just written the old m_description into the edit.
    m_fileList.UpdateBuddy();
}
