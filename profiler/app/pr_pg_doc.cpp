/*
 * Moves through the wizard with a navigation record kept by the sheet and a smaller one in the
 * page: arriving works out the buttons, and leaving yields the page to show next. A radio page
 * first reads its choice and turns it into m_nav.next, which the base class then uses to leave.
 * Cancelling passes through QueryDiscard, which considers the page's own document as well as the
 * sheet's.
 */
#include "profiler/app/pr_pg_doc.h"

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/doc_prop_sheet.h"
#include "profiler/engine/desc_doc.h"
#include "resources/huel7/wizard_ids.h"

namespace {

bool AskDiscard() { return AfxMessageBox(IDS_WIZ_DISCARD, MB_YESNO | MB_ICONQUESTION) == IDYES; }

}  // namespace

CPrPgDoc::CPrPgDoc(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

// Null when the page sits in another kind of sheet or in none; Back and Next then fall back to the
// ids stored in m_nav.
CDocPropSheet* CPrPgDoc::GetDocSheet() const { return dynamic_cast<CDocPropSheet*>(GetSheet()); }

CDescDoc* CPrPgDoc::GetDocument() const {
    if (m_ownDocument) return m_ownDocument;
    CDocPropSheet* sheet = GetDocSheet();
    return sheet ? sheet->GetDocument() : nullptr;
}

BOOL CPrPgDoc::OnSetActive() {
    CDocPropSheet* sheet = GetDocSheet();
    if (sheet) {
        const WizardButtons buttons = WizardArrive(sheet->Nav(), m_nav);
        DWORD flags = 0;
        if (buttons.flags & WIZNAV_BACK) flags |= PSWIZB_BACK;
        if (buttons.flags & WIZNAV_NEXT) flags |= PSWIZB_NEXT;
        if (buttons.flags & WIZNAV_FINISH) flags |= PSWIZB_FINISH;
        sheet->SetWizardButtons(flags);
        if (buttons.finish) sheet->SetFinishText(LoadResString(IDS_WIZ_FINISH));
    }
    // Every arrival loads the controls, the first one too: pages set members just before.
    m_bFirstSetActive = FALSE;
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CPrPgDoc::OnWizardBack() {
    CDocPropSheet* sheet = GetDocSheet();
    if (!sheet) return LRESULT(m_nav.previous);
    return LRESULT(WizardLeaveBack(sheet->Nav(), m_nav));
}

LRESULT CPrPgDoc::OnWizardNext() {
    CDocPropSheet* sheet = GetDocSheet();
    if (!sheet) return LRESULT(m_nav.next);
    return LRESULT(WizardLeaveNext(sheet->Nav(), m_nav, GetTemplateId()));
}

BOOL CPrPgDoc::QueryDiscard() {
    CDocPropSheet* sheet = GetDocSheet();
    CDescDoc* sheetDoc = sheet ? sheet->GetDocument() : nullptr;
    if (m_ownDocument && m_ownDocument->IsModified()) {
        if (!AskDiscard()) return FALSE;
        m_ownDocument->SetModifiedFlag(false);
        // One Yes covers both documents: with this flag cleared too, the check below does not ask
        // a second time.
        if (sheetDoc) sheetDoc->SetModifiedFlag(false);
    }
    // Without an own document, GetDocument gives the sheet's. With an unmodified own one, changes
    // in the sheet's document still raise the question.
    CDescDoc* doc = m_ownDocument ? sheetDoc : GetDocument();
    if (doc && doc->IsModified()) {
        if (!AskDiscard()) return FALSE;
        doc->SetModifiedFlag(false);
    }
    return TRUE;
}

long long NextPageOfChoice(const long long* table, int size, int choice, long long fallback) {
    if (!table || choice < 0 || choice >= size) return fallback;
    return table[choice];
}

void CPrPgRadio::DoDataExchange(CDataExchange* pDX) {
    CPrPgDoc::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_WIZ_CHOICE, m_choice);
    if (!pDX->m_bSaveAndValidate) OnChoiceLoaded();
}

LRESULT CPrPgRadio::OnWizardNext() {
    // The lookup needs the choice as it stands in the controls now; -1 keeps the page when they
    // cannot be read.
    if (!UpdateData(TRUE)) return -1;
    m_nav.next = NextPageOfChoice(m_nextTable, m_nextTableSize, m_choice, m_nav.next);
    return CPrPgDoc::OnWizardNext();
}
