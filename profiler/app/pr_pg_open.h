// CPrPgOpen: a wizard page with the list of stored documents of the wizard's kind (control 1009)
// and the description of the chosen one (control 1010): opens the chosen document, checks a name
// for saving and saves under it. CPrPgRadioOpen adds the choice between a new document (1007) and
// a stored one (1014), which picks the next page from a table.
#pragma once

#include "platform/ui/file_combo_box.h"
#include "profiler/app/desc_info_edit.h"
#include "profiler/app/pr_pg_doc.h"

// The list's flags: name order, files only, the extension in any case.
inline constexpr DWORD kDocListFlags = FCB_SORTED | FCB_FILESONLY | FCB_NOCASE;

class CPrPgOpen : public CPrPgDoc {
public:
    explicit CPrPgOpen(UINT nIDTemplate, UINT nIDCaption = 0);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The document's open result; 0 when refused or without a name.
    virtual int OpenSelectedDocument();
    void NewDocument();
    virtual int CheckSaveName();
    // Saves the document as the name in the document folder, with the profiler's table sizes.
    virtual int SaveDocument();

    // The folder of the stored documents and the document's extension.
    CString GetDocFolder() const;
    CString GetExtension() const;

    CDescInfoEdit m_descEdit;
    CFileComboBox m_fileList;
    CString m_description;
    CString m_name;
    CString m_maskPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPrPgRadioOpen : public CPrPgOpen {
public:
    explicit CPrPgRadioOpen(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgOpen(nIDTemplate, nIDCaption) {}

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The list and the description are enabled only for a stored document.
    virtual void UpdateChoiceControls();
    // The choice taken: the selected stored document opened, or, after the discard question, a new
    // one. FALSE keeps the page.
    BOOL TakeDocumentChoice();

    int m_choice = -1;  // 0 new, 1 stored
    const long long* m_nextTable = nullptr;
    int m_nextTableSize = 0;
    int m_rememberedSel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnChooseNew();
    void OnChooseOpen();
};
