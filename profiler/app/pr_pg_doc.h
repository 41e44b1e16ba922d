// CPrPgDoc: the page every profiler wizard page derives from: navigation by template ids, the
// buttons it offers and the question before changes are dropped. CPrPgRadio: a page whose radio
// group (control 1007 on) picks the next page from a table.
#pragma once

#include "platform/ui/property_page.h"
#include "profiler/app/wizard_nav.h"

class CDescDoc;
class CDocPropSheet;

class CPrPgDoc : public CPropertyPage {
public:
    explicit CPrPgDoc(UINT nIDTemplate, UINT nIDCaption = 0);

    // The page's own document when it has one, else the sheet's.
    CDescDoc* GetDocument() const;
    CDocPropSheet* GetDocSheet() const;

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnQueryCancel() override { return QueryDiscard(); }
    // TRUE when the wizard may be left: a modified document is dropped only after a Yes.
    virtual BOOL QueryDiscard();
    virtual void ApplyDescription() {}

    void SetOwnDocument(CDescDoc* document) { m_ownDocument = document; }
    CDescDoc* GetOwnDocument() const { return m_ownDocument; }
    void SetNextPage(long long id) { m_nav.next = id; }
    long long GetNextPage() const { return m_nav.next; }
    long long GetPreviousPage() const { return m_nav.previous; }
    void SetButtonMask(DWORD mask) { m_nav.buttons = mask; }

protected:
    WizardPageNav m_nav;

private:
    CDescDoc* m_ownDocument = nullptr;  // not owned
};

class CPrPgRadio : public CPrPgDoc {
public:
    explicit CPrPgRadio(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgDoc(nIDTemplate, nIDCaption) {}

    LRESULT OnWizardNext() override;
    // Runs after the choice was loaded into the controls.
    virtual void OnChoiceLoaded() {}

    int m_choice = -1;
    // Next page ids by choice; null: the page's own next page. Not owned.
    const long long* m_nextTable = nullptr;
    int m_nextTableSize = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The next page of a choice in a table; fallback for no table or a choice outside it.
long long NextPageOfChoice(const long long* table, int size, int choice, long long fallback);
