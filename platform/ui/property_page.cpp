/*
 * Builds a page's widget from its dialog template on demand and gives the default answers to the
 * sheet's notifications. By default data goes from members to controls when a page is shown again,
 * and back with validation when it is left. Caption and size can be read from the template before
 * any widget exists, which lets the sheet lay itself out first.
 */
#include "platform/ui/property_page.h"

#include "platform/base/res_chain.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/property_sheet.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {
    m_psp.dwFlags = PSP_HASHELP;
    if (nIDCaption) m_psp.dwFlags |= PSP_USETITLE;
}

CPropertyPage::CPropertyPage(const char* lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {
    m_psp.dwFlags = PSP_HASHELP;
    if (nIDCaption) m_psp.dwFlags |= PSP_USETITLE;
}

BOOL CPropertyPage::CreatePage(QWidget* parent) {
    auto* widget = new QWidget(parent);
    // The widget is not attached yet, so a failed build has to delete it here.
    if (!BuildFromTemplate(widget)) {
        qWarning("property page: %s", GetCreateError().c_str());
        delete widget;
        return FALSE;
    }
    Attach(widget);
    m_bFirstSetActive = TRUE;
    OnInitDialog();
    return TRUE;
}

QSize CPropertyPage::TemplateSize() {
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_DIALOG), m_lpszTemplateName);
    CDlgTemplate t;
    // The invalid size is -1 by -1, which cannot enlarge the sheet when it takes the maximum over
    // its pages.
    if (bytes.empty() || !ParseDialogTemplate(bytes, t)) return QSize();
    CSize base = t.hasFont ? AfxGetMetrics().FontBaseUnits(TemplateFont(t)) : AfxGetMetrics().SystemBaseUnits();
    CRect r = DialogToPixels(CRect(0, 0, t.cx, t.cy), base);
    return QSize(r.Width(), r.Height());
}

CString CPropertyPage::GetCaption() const {
    if (m_nIDCaption) return LoadResString(m_nIDCaption);
    if (!GetTemplate().title.IsEmpty()) return GetTemplate().title;
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_DIALOG), m_lpszTemplateName);
    CDlgTemplate t;
    return (!bytes.empty() && ParseDialogTemplate(bytes, t)) ? t.title : CString();
}

BOOL CPropertyPage::OnSetActive() {
    // The first showing after CreatePage only clears the flag, leaving the controls as
    // OnInitDialog set them.
    if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
    else UpdateData(FALSE);
    return TRUE;
}

// A failed exchange or validation returns FALSE, which holds the user on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    // An override that returns FALSE stops the sheet's Apply and brings this page to the front.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    if (m_sheet) m_sheet->UpdateApplyButton();
}
