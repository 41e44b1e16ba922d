/*
 * Connects each profile kind's document to its wizard sheet. The first update of a view calls
 * RunSheet, which goes through Run to build the kind's sheet over the profile document and waits
 * in DoModal until it ends.
 */
#include "profiler/app/wiz_views.h"

#include "platform/ui/win_messages.h"
#include "profiler/app/cmyk_input_pr_sh.h"
#include "profiler/app/monitor_pr_sh.h"
#include "profiler/app/printer_pr_sh.h"
#include "profiler/app/scanner_pr_sh.h"

IMPLEMENT_DYNCREATE(CPrinterWizDoc, CDocument)
IMPLEMENT_DYNCREATE(CMonitorWizDoc, CDocument)
IMPLEMENT_DYNCREATE(CScannerWizDoc, CDocument)
IMPLEMENT_DYNCREATE(CCmykInputWizDoc, CDocument)
IMPLEMENT_DYNCREATE(CPrinterWizView, CView)
IMPLEMENT_DYNCREATE(CMonitorWizView, CView)
IMPLEMENT_DYNCREATE(CScannerWizView, CView)
IMPLEMENT_DYNCREATE(CCmykInputWizView, CView)

namespace {

// The static_cast is unchecked, so Doc must be the type that the document's GetProfDoc really
// returns; each view must be paired with the document of its own kind.
template <class Sheet, class Doc> INT_PTR Run(CWizardDoc* document, CWnd* parent, const char* name) {
    Sheet sheet(static_cast<Doc*>(document->GetProfDoc()), parent, name);
    return sheet.DoModal();
}

}  // namespace

// Ignores the path and only resets the document to empty and unmodified.
BOOL CWizardDoc::OnOpenDocument(const char*) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CWizardView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    auto* document = dynamic_cast<CWizardDoc*>(GetDocument());
    if (document) {
        const CString name = document->GetPathName();
        RunSheet(document, name.c_str());
    }
    // Also reached when the document is no wizard document, so such a view closes without a sheet.
    PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
}

INT_PTR CPrinterWizView::RunSheet(CWizardDoc* document, const char* name) {
    return Run<CPrinterPrSh, COutputProfDoc>(document, this, name);
}

INT_PTR CMonitorWizView::RunSheet(CWizardDoc* document, const char* name) {
    return Run<CMonitorPrSh, CMonitorProfDoc>(document, this, name);
}

INT_PTR CScannerWizView::RunSheet(CWizardDoc* document, const char* name) {
    return Run<CScannerPrSh, CScannerProfDoc>(document, this, name);
}

INT_PTR CCmykInputWizView::RunSheet(CWizardDoc* document, const char* name) {
    return Run<CCmykInputPrSh, CCmykInputProfDoc>(document, this, name);
}
