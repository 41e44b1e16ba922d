// The documents and views of the four profile kinds. A wizard document holds its kind's profile
// document and reads nothing itself: the wizard opens a stored file by its name. Its one view runs
// the kind's wizard sheet modally from its first update, with the document's path name (empty for a
// new document), and then posts the close command, so that document, view and child frame go once
// the sheet has ended and nothing is destroyed under it.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/view.h"
#include "profiler/engine/prof_docs.h"

class CWizardDoc : public CDocument {
public:
    virtual CDescDoc* GetProfDoc() = 0;
    BOOL OnOpenDocument(const char* lpszPathName) override;
};

template <class Doc> class CWizardDocOf : public CWizardDoc {
public:
    Doc* GetProfDoc() override { return &m_doc; }

private:
    Doc m_doc;
};

class CPrinterWizDoc : public CWizardDocOf<COutputProfDoc> {
    DECLARE_DYNCREATE(CPrinterWizDoc)
};
class CMonitorWizDoc : public CWizardDocOf<CMonitorProfDoc> {
    DECLARE_DYNCREATE(CMonitorWizDoc)
};
class CScannerWizDoc : public CWizardDocOf<CScannerProfDoc> {
    DECLARE_DYNCREATE(CScannerWizDoc)
};
class CCmykInputWizDoc : public CWizardDocOf<CCmykInputProfDoc> {
    DECLARE_DYNCREATE(CCmykInputWizDoc)
};

class CWizardView : public CView {
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

protected:
    // Runs the kind's sheet over the document with the name.
    virtual INT_PTR RunSheet(CWizardDoc* document, const char* name) = 0;
};

class CPrinterWizView : public CWizardView {
    DECLARE_DYNCREATE(CPrinterWizView)
protected:
    INT_PTR RunSheet(CWizardDoc* document, const char* name) override;
};
class CMonitorWizView : public CWizardView {
    DECLARE_DYNCREATE(CMonitorWizView)
protected:
    INT_PTR RunSheet(CWizardDoc* document, const char* name) override;
};
class CScannerWizView : public CWizardView {
    DECLARE_DYNCREATE(CScannerWizView)
protected:
    INT_PTR RunSheet(CWizardDoc* document, const char* name) override;
};
class CCmykInputWizView : public CWizardView {
    DECLARE_DYNCREATE(CCmykInputWizView)
protected:
    INT_PTR RunSheet(CWizardDoc* document, const char* name) override;
};
