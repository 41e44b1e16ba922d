/*
 * Runs the two wizard pages for a CMYK input profile document. The first page settles which
 * document is used and has its corner colours edited in slot 2; the second hands the profiler
 * settings to that document and finishes. Both pages reach the document through GetDocument and
 * cast it, so the first page must succeed before the second has its data.
 */
#include "profiler/app/cmyk_input_pr_sh.h"

#include <memory>

#include "platform/base/paths.h"
#include "profiler/app/cmyk_primaries_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/cmyk_input_wizard_ids.h"

// CCmykInputPrSh

CCmykInputPrShPages::CCmykInputPrShPages() : m_page1(IDD_CMYK_INPUT_PAGE1), m_page2(IDD_CMYK_INPUT_PAGE2) {}

CCmykInputPrSh::CCmykInputPrSh(CCmykInputProfDoc* document, CWnd* parent, const char* fileName, UINT startPage)
    : CDocPropSheet(document, parent, startPage) {
    const CString name = SplitPathNoExtName(fileName ? fileName : "");
    // Choice 1 goes with a given name; a null or empty file name gives choice 0.
    m_page1.m_choice = name.IsEmpty() ? 0 : 1;
    m_page1.m_name = name;
    m_page2.SetNextPage(-1);
    AddPage(&m_page1);
    AddPage(&m_page2);
}

// CPrPgCmykInput1

LRESULT CPrPgCmykInput1::OnWizardNext() {
    if (!TakeDocumentChoice()) return -1;
    auto* doc = dynamic_cast<CCmykInputProfDoc*>(GetDocument());
    if (!doc) return -1;
    auto* corners = dynamic_cast<CPrinterColArr*>(doc->GetSlot(2));
    if (!corners) {
        // A stored document may have no corners yet.
        auto created = std::make_unique<CPrinterColArr>();
        // The pointer is taken before the move, which leaves created empty.
        corners = created.get();
        doc->SetSlot(2, std::move(created));
    }
    // The corners are marked as defined only after the dialog is accepted.
    if (!EditCmykPrimaries(*corners, this)) return -1;
    doc->SetCornersDefined();
    return CPrPgDoc::OnWizardNext();
}

// CPrPgCmykInput2

CCmykInputProfDoc* CPrPgCmykInput2::GetCmykDoc() const { return dynamic_cast<CCmykInputProfDoc*>(GetDocument()); }

BOOL CPrPgCmykInput2::OnSetActive() {
    // The base page sets itself up first, so the hiding below comes last.
    const BOOL result = CPrPgSave::OnSetActive();
    CCmykInputProfDoc* doc = GetCmykDoc();
    if (doc && doc->GetState().target)
        if (CWnd* regenerate = GetDlgItem(IDC_WIZ_REGENERATE)) regenerate->ShowWindow(SW_HIDE);
    return result;
}

LRESULT CPrPgCmykInput2::OnWizardNext() {
    CCmykInputProfDoc* doc = GetCmykDoc();
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (doc && settings) {
        // Sizes and folder must be in the document before the base class finishes the wizard.
        doc->SetClutSizes(unsigned(settings->GetFromCmykSize()), unsigned(settings->GetToCmykSize()),
                          unsigned(settings->GetPreviewSize()), unsigned(settings->GetGamutSize()),
                          unsigned(settings->GetScannerSize()), unsigned(settings->GetMonitorSize()));
        doc->m_iccFolder = settings->GetInputCmykFolder();
    }
    return CPrPgSave::OnWizardNext();
}
