/*
 * Supplies the steps that finish a profile wizard, while RunWizardFinish decides which of them run
 * and in what order. CSaveSteps passes them on to the page, the settings or the MFT export, and a
 * non-zero result keeps the page open. Typed text reaches the document through ApplyDescription,
 * which also runs before the discard question.
 */
#include "profiler/app/pr_pg_save.h"

#include "platform/base/progress.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/cmyk_mft_export.h"
#include "profiler/app/gen_progress_box.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/wizard_finish.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/wizard_ids.h"

namespace {

// The finish steps as the page and the application carry them out.
class CSaveSteps : public IWizardFinishSteps {
public:
    explicit CSaveSteps(CPrPgSave& page) : m_page(page) {}

    void ApplyDescription() override { m_page.ApplyDescription(); }
    bool CheckSaveName() override { return m_page.CheckSaveName() != 0; }
    bool RegenerateChecked() override { return m_page.IsRegenerateChecked(); }
    bool NoProfile() override { return AfxGetProfilerContext().noProfile != 0; }
    bool GenerateUnderBox(CProfDoc& doc) override { return m_page.GenerateUnderBox(doc); }
    bool SaveDocument() override { return m_page.SaveDocument() != 0; }
    void ExportMft(CCmykInputProfDoc& doc) override { ExportCmykMftAs(doc, AfxGetProfilerContext().mainWnd); }
    void ReleaseMonitorLink() override {
        if (CProfilerSettings* settings = AfxGetProfilerContext().settings) settings->ReleaseMonitorColorLink();
    }
    void LoadMonitorLink() override {
        if (CProfilerSettings* settings = AfxGetProfilerContext().settings) settings->LoadMonitorColorLink();
    }

private:
    CPrPgSave& m_page;
};

}  // namespace

CPrPgSave::CPrPgSave(UINT nIDTemplate, UINT nIDCaption) : CPrPgOpen(nIDTemplate, nIDCaption) {}

// Null when the document is not a profile; OnWizardNext then refuses to finish.
CProfDoc* CPrPgSave::GetProfDoc() const { return dynamic_cast<CProfDoc*>(GetDocument()); }

BOOL CPrPgSave::OnSetActive() {
    CProfDoc* doc = GetProfDoc();
    if (CWnd* regenerate = GetDlgItem(IDC_WIZ_REGENERATE))
        regenerate->ShowWindow(doc && doc->GetState().generated ? SW_SHOW : SW_HIDE);
    if (doc) {
        // Name and description are set before the base class runs, since it loads them into the
        // controls.
        m_name = doc->GetProfileName();
        // A description the user has edited but not yet saved is not replaced by the document's.
        if (!(m_descEdit.IsWindow() && m_descEdit.GetModify())) m_description = doc->GetDescription();
    }
    return CPrPgOpen::OnSetActive();
}

void CPrPgSave::ApplyDescription() {
    UpdateData(TRUE);
    CDescDoc* doc = GetDocument();
    // Text the user has not edited must not mark the document as modified, or cancelling would ask
    // about changes nobody made.
    if (!doc || !m_descEdit.IsWindow() || !m_descEdit.GetModify()) return;
    doc->SetDescription(m_description);
    doc->SetModifiedFlag();
}

BOOL CPrPgSave::QueryDiscard() {
    // Pending text is applied first so that it counts as a change in the question.
    ApplyDescription();
    return CPrPgOpen::QueryDiscard();
}

LRESULT CPrPgSave::OnWizardNext() {
    CProfDoc* doc = GetProfDoc();
    if (!doc) return -1;
    CSaveSteps steps(*this);
    if (RunWizardFinish(*doc, steps) != 0) return -1;
    // The base call does the page's leaving step; its page id is dropped because the finish
    // reports 0 for success.
    CPrPgOpen::OnWizardNext();
    return 0;
}

BOOL CPrPgSave::OnWizardFinish() { return OnWizardNext() != -1; }

bool CPrPgSave::IsRegenerateChecked() const {
    // The control is looked up first, so a template without the box counts as not checked.
    return GetDlgItemWidget(IDC_WIZ_REGENERATE) && IsDlgButtonChecked(IDC_WIZ_REGENERATE) == BST_CHECKED;
}

bool CPrPgSave::GenerateUnderBox(CProfDoc& doc) {
    CGenProgressBox box;
    if (!box.Create(this)) return false;
    CProgress first(&box, CAbortBox::AbortProc);
    CProgress second(&box, CAbortBox::AbortProc);
    const BOOL generated = doc.Generate(&first, &second);
    // Generate may return TRUE although the user cancelled, so the abort flag is tested as well
    // and such a run counts as failed.
    const bool aborted = CAbortBox::bUserAbort;
    box.Destroy();
    return generated && !aborted;
}
