// CPropertySheet: pages under tabs (or, in wizard mode, one after another with Back, Next and
// Finish), with OK, Cancel and Apply. It is the framework's own sheet: pages are built when first
// shown, a page can refuse to be left, and OK and Apply reach only the pages that were shown.
#pragma once

#include "platform/ui/property_page.h"

#include <vector>

class QPushButton;
class QStackedWidget;
class QTabBar;

enum : DWORD { PSH_DEFAULT = 0, PSH_WIZARD = 0x20, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200 };
enum : DWORD { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };
enum : int { PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5, PSBTN_HELP = 6 };
enum : int { ID_APPLY_NOW = 0x3021, ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025 };

struct PROPSHEETHEADER {
    DWORD dwFlags = PSH_DEFAULT;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet() = default;
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    // Leaves the current page (which may refuse) and shows the other; FALSE when that did not happen.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    // Shows Finish with this text in place of Back and Next.
    void SetFinishText(const char* text);
    void SetTitle(const char* title, UINT nStyle = 0);

    // IDOK, IDCANCEL, or ID_WIZFINISH for a finished wizard; -1 when it cannot be created.
    virtual INT_PTR DoModal();
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
    void EndDialog(int nEndID);
    // As if the operator pressed the button; FALSE when the button is absent or disabled.
    BOOL PressButton(int nButton);
    virtual BOOL OnInitDialog() { return TRUE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Apply is enabled while a page is marked modified.
    void UpdateApplyButton();

    PROPSHEETHEADER m_psh;
    CWnd* m_pParentWnd = nullptr;

private:
    QWidget* CreateHost();
    BOOL Activate(int index, int direction);
    int IndexOfTemplate(UINT templateId) const;
    BOOL Apply();
    void DoOK();
    void DoCancel();
    void WizardMove(bool next);
    void WizardFinish();
    void OnDialogKey(bool escape);
    void DefaultButton(UINT id);
    void SetButtonState(QPushButton* b, bool visible, bool enabled);

    std::vector<CPropertyPage*> m_pages;
    CString m_caption;
    UINT m_nIDCaption = 0;
    int m_startPage = 0;
    int m_active = -1;
    int m_nModalResult = -1;
    bool m_ended = false;
    class QEventLoop* m_loop = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr, *m_apply = nullptr, *m_help = nullptr;
    QPushButton *m_back = nullptr, *m_next = nullptr, *m_finish = nullptr;
    bool m_switching = false;
};
