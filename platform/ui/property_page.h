// CPropertyPage: one page of a property sheet, built from its template when it is first shown.
// OnSetActive runs each time it is shown, OnKillActive when it is left (FALSE keeps it), OnOK when
// the sheet applies (only pages that were shown), OnCancel when the sheet is cancelled.
#pragma once

#include "platform/ui/dialog.h"

class CPropertySheet;

enum : DWORD { PSP_DEFAULT = 0, PSP_USETITLE = 0x8, PSP_HASHELP = 0x20 };

struct PROPSHEETPAGE {
    DWORD dwFlags = PSP_DEFAULT;
};

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(const char* lpszTemplateName, UINT nIDCaption = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // Wizards: 0 goes to the neighbouring page, -1 stays, any other value is the template id of
    // the page to go to.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    // Marks the page changed, which enables the sheet's Apply button.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_sheet; }
    // The page's caption: the caption string, else the template's title.
    CString GetCaption() const;
    UINT GetTemplateId() const { return m_lpszTemplateName.IsOrdinal() ? m_lpszTemplateName.Ordinal() : 0; }
    bool IsCreated() const { return GetSafeHwnd() != nullptr; }

    PROPSHEETPAGE m_psp;

protected:
    BOOL m_bFirstSetActive = TRUE;

private:
    friend class CPropertySheet;
    // Builds the page into a widget of the sheet and runs OnInitDialog.
    BOOL CreatePage(QWidget* parent);
    // The template's size in pixels, read without building the page.
    QSize TemplateSize();

    CPropertySheet* m_sheet = nullptr;
    UINT m_nIDCaption;
    BOOL m_bModified = FALSE;
};
