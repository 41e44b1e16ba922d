/*
 * Runs a set of pages as a tabbed dialog or a wizard, either modally in a local event loop or
 * modeless. CreateHost builds the window; Activate then makes the page changes, keeping the stack,
 * the tab bar and m_active in step. Button clicks, keys and PressButton all end in a BN_CLICKED
 * command, which OnCmdMsg offers to message-map handlers before DefaultButton acts on it. The
 * sheet holds bare page pointers and never deletes a page, so it detaches pages before their
 * widgets go.
 */
#include "platform/ui/property_sheet.h"

#include "platform/base/res_chain.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/qt_text.h"
#include "resources/common/framework_ids.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// A string missing from the resource chain falls back to the built-in English label.
QString ButtonText(UINT id, const char* fallback) {
    CString text;
    return AfxLoadString(id, text) ? ToQString(text) : QString::fromLatin1(fallback);
}

}  // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nIDCaption(nIDCaption), m_startPage(int(iSelectPage)) {}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_caption(pszCaption), m_startPage(int(iSelectPage)) {}

CPropertySheet::~CPropertySheet() {
    // The pages must still exist here, since each is touched. Clearing m_sheet stops a page that
    // lives on from calling a destroyed sheet in SetModified.
    for (CPropertyPage* p : m_pages) {
        if (p->GetSafeHwnd()) p->Detach();
        p->m_sheet = nullptr;
    }
    if (QWidget* w = GetSafeHwnd()) {
        Detach();
        // Deferred, so that a signal handler of this window still on the call stack can finish.
        w->deleteLater();
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_tabs) m_tabs->addTab(ToQString(page->GetCaption()));
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* page = m_pages[size_t(index)];
    if (index == m_active) {
        // The following page is preferred, else the one before. Removing page 1 of 0 to 2
        // activates page 2, which becomes index 1 after the erase below.
        int other = index + 1 < GetPageCount() ? index + 1 : index - 1;
        if (other >= 0) {
            m_active = -1;  // the page goes, so it is not asked whether it may be left
            Activate(other, other > index ? 1 : -1);
        }
    }
    if (QWidget* w = page->GetSafeHwnd()) {
        page->Detach();
        w->deleteLater();
    }
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_active > index) --m_active;
    if (m_tabs) {
        // Removing a tab can emit currentChanged; the flag keeps that from switching pages again.
        m_switching = true;
        m_tabs->removeTab(index);
        m_switching = false;
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[size_t(i)] == page) return i;
    return -1;
}

// Until the window exists the start page stands in for the active one.
int CPropertySheet::GetActiveIndex() const { return GetSafeHwnd() ? m_active : m_startPage; }

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

int CPropertySheet::IndexOfTemplate(UINT templateId) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[size_t(i)]->GetTemplateId() == templateId) return i;
    return -1;
}

QWidget* CPropertySheet::CreateHost() {
    if (m_pages.empty()) return nullptr;
    // The parent may be a child control, so window() climbs to its top-level window.
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window()
                                                                  : QApplication::activeWindow();
    auto* host = new CDialogHost(owner, [this](bool escape) { OnDialogKey(escape); });
    auto* layout = new QVBoxLayout(host);
    if (!IsWizard()) {
        m_tabs = new QTabBar(host);
        // The tabs go in before the signal is connected: the first one added becomes current and
        // would emit currentChanged while there is no stack yet.
        for (CPropertyPage* p : m_pages) m_tabs->addTab(ToQString(p->GetCaption()));
        layout->addWidget(m_tabs);
        QObject::connect(m_tabs, &QTabBar::currentChanged, host, [this](int i) {
            if (m_switching) return;
            // Qt has already moved to the clicked tab, so a refusal must set the bar back to
            // m_active, with the flag muting the signal this causes.
            if (!SetActivePage(i)) {
                m_switching = true;
                m_tabs->setCurrentIndex(m_active);
                m_switching = false;
            }
        });
    }
    m_stack = new QStackedWidget(host);
    QSize size;
    // Width and height grow separately: templates of 200x100 and 150x120 give 200x120. No page is
    // built for this.
    for (CPropertyPage* p : m_pages) size = size.expandedTo(p->TemplateSize());
    m_stack->setMinimumSize(size);
    layout->addWidget(m_stack, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto make = [&](int id, UINT textId, const char* fallback) {
        auto* b = new QPushButton(ButtonText(textId, fallback), host);
        b->setAutoDefault(false);
        SetCtrlId(b, id);
        QObject::connect(b, &QPushButton::clicked, host, [this, id] { OnCommand(MAKEWPARAM(id, BN_CLICKED), 0); });
        buttons->addWidget(b);
        return b;
    };
    if (IsWizard()) {
        m_back = make(ID_WIZBACK, IDS_FW_BACK, "< &Back");
        m_next = make(ID_WIZNEXT, IDS_FW_NEXT, "&Next >");
        m_finish = make(ID_WIZFINISH, IDS_FW_FINISH, "Finish");
        m_cancel = make(IDCANCEL, IDS_FW_CANCEL, "Cancel");
        // SetWizardButtons later shows Finish in the place of Next when a page asks for it.
        m_finish->hide();
    } else {
        m_ok = make(IDOK, IDS_FW_OK, "OK");
        m_ok->setDefault(true);
        m_cancel = make(IDCANCEL, IDS_FW_CANCEL, "Cancel");
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
            m_apply = make(ID_APPLY_NOW, IDS_FW_APPLY, "&Apply");
            m_apply->setEnabled(false);
        }
    }
    if (m_psh.dwFlags & PSH_HASHELP) make(IDHELP, IDS_FW_HELP, "Help");
    layout->addLayout(buttons);
    // The string id counts only when no text is set, so a SetTitle made before creation wins.
    if (m_caption.IsEmpty() && m_nIDCaption) m_caption = LoadResString(m_nIDCaption);
    host->setWindowTitle(ToQString(m_caption));
    // From here on GetSafeHwnd is set, and SetActivePage switches pages instead of choosing the
    // start page.
    Attach(host);
    return host;
}

// The direction is the step taken past a page that refuses: 1, -1, or 0 to try only the page asked
// for. Going from page 1 to 2 with direction 1 ends on 3 if 2 refuses and 3 accepts. The page
// being left is asked first, and its refusal changes nothing.
BOOL CPropertySheet::Activate(int index, int direction) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    int previous = m_active;
    if (previous >= 0 && previous != index && !m_pages[size_t(previous)]->OnKillActive()) return FALSE;
    // A page that refuses to become active passes the turn to its neighbour in the same direction.
    for (int i = index; i >= 0 && i < GetPageCount(); i += direction) {
        CPropertyPage* page = m_pages[size_t(i)];
        if (!page->IsCreated() && !page->CreatePage(m_stack)) return FALSE;
        if (m_stack->indexOf(page->GetSafeHwnd()) < 0) m_stack->addWidget(page->GetSafeHwnd());
        m_stack->setCurrentWidget(page->GetSafeHwnd());
        // Set before OnSetActive runs, so a page that asks the sheet for the active page there
        // gets itself.
        m_active = i;
        if (m_tabs) {
            m_switching = true;
            m_tabs->setCurrentIndex(i);
            m_switching = false;
        }
        if (page->OnSetActive()) return TRUE;
        if (direction == 0) break;
    }
    // Nobody took it: back to where we were.
    if (previous >= 0 && previous < GetPageCount()) {
        m_active = previous;
        m_stack->setCurrentWidget(m_pages[size_t(previous)]->GetSafeHwnd());
        if (m_tabs) {
            m_switching = true;
            m_tabs->setCurrentIndex(previous);
            m_switching = false;
        }
        // This page has already been through OnKillActive, so it needs a matching OnSetActive; its
        // answer is ignored.
        m_pages[size_t(previous)]->OnSetActive();
    }
    return FALSE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    // Without a window this only records where to start; no page is asked.
    if (!GetSafeHwnd()) {
        if (index < 0 || index >= GetPageCount()) return FALSE;
        m_startPage = index;
        return TRUE;
    }
    if (index == m_active) return TRUE;
    return Activate(index, index > m_active ? 1 : -1);
}

// Returns the id given to EndDialog, or -1 when there are no pages or the loop ends without that
// call.
INT_PTR CPropertySheet::DoModal() {
    QWidget* host = CreateHost();
    if (!host) return -1;
    m_ended = false;
    m_nModalResult = -1;
    host->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Set before any page code runs, so an early EndDialog leaves the window for DoModal to
    // delete. Leaving a loop that has not started has no effect on a later exec, hence the m_ended
    // test below.
    m_loop = &loop;
    OnInitDialog();
    // CreateHost has refused an empty sheet, so the upper bound is at least 0; start page 5 of
    // three pages becomes 2.
    int start = std::clamp(m_startPage, 0, GetPageCount() - 1);
    if (!Activate(start, 1)) Activate(0, 1);
    if (IsWizard() && m_active >= 0 && !m_finish->isVisible() && m_next->isHidden()) m_next->show();
    if (!m_ended) {
        host->show();
        host->activateWindow();
        AfxRunModalScriptLater(*this);
        loop.exec(QEventLoop::DialogExec);
    }
    m_loop = nullptr;
    // Qt deletes child widgets with their parent, so the pages let go of theirs first; another
    // DoModal builds them anew.
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd()) p->Detach();
    if (GetSafeHwnd() == host) {
        Detach();
        delete host;
    }
    // These pointed into the deleted host; as null they turn a later UpdateApplyButton or
    // SetWizardButtons into a no-op.
    m_tabs = nullptr;
    m_stack = nullptr;
    m_ok = m_cancel = m_apply = m_help = m_back = m_next = m_finish = nullptr;
    m_active = -1;
    return m_nModalResult;
}

// Shows the sheet and returns at once. No loop is set, so EndDialog destroys the window itself.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    QWidget* host = CreateHost();
    if (!host) return FALSE;
    m_ended = false;
    OnInitDialog();
    int start = std::clamp(m_startPage, 0, GetPageCount() - 1);
    if (!Activate(start, 1)) Activate(0, 1);
    host->show();
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
    m_nModalResult = nEndID;
    m_ended = true;
    // A modal sheet only leaves its loop here; DoModal still needs the window and cleans up after
    // exec returns.
    if (m_loop) {
        m_loop->exit(nEndID);
    } else if (GetSafeHwnd()) {
        for (CPropertyPage* p : m_pages)
            if (p->GetSafeHwnd()) p->Detach();
        DestroyWindow();
    }
}

void CPropertySheet::SetButtonState(QPushButton* b, bool visible, bool enabled) {
    if (!b) return;
    b->setVisible(visible);
    b->setEnabled(enabled);
}

// Finish, enabled or not, takes the place of Next: PSWIZB_BACK | PSWIZB_FINISH enables Back and
// Finish and hides Next, while 0 shows Back and Next disabled. Does nothing before the buttons
// exist, so pages should call it from OnSetActive.
void CPropertySheet::SetWizardButtons(DWORD flags) {
    if (!IsWizard() || !m_back) return;
    bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    SetButtonState(m_back, true, flags & PSWIZB_BACK);
    SetButtonState(m_next, !finish, flags & PSWIZB_NEXT);
    SetButtonState(m_finish, finish, flags & PSWIZB_FINISH);
}

// Leaves Finish as the only way on, with Back and Next hidden, until SetWizardButtons is called
// again.
void CPropertySheet::SetFinishText(const char* text) {
    if (!m_finish) return;
    m_finish->setText(ToQString(text));
    SetButtonState(m_finish, true, true);
    m_back->hide();
    m_next->hide();
}

void CPropertySheet::SetTitle(const char* title, UINT) {
    m_caption = title;
    if (GetSafeHwnd()) GetSafeHwnd()->setWindowTitle(ToQString(m_caption));
}

void CPropertySheet::UpdateApplyButton() {
    // Wizards and sheets with PSH_NOAPPLYNOW have no Apply button.
    if (!m_apply) return;
    bool modified = false;
    for (CPropertyPage* p : m_pages) modified = modified || p->IsModified();
    m_apply->setEnabled(modified);
}

// Asks the created pages in order, whether modified or not, and stops at the first refusal. Pages
// before it have applied by then and are asked again next time; the modified marks are cleared
// only after all have agreed.
BOOL CPropertySheet::Apply() {
    for (CPropertyPage* p : m_pages) {
        if (!p->IsCreated()) continue;  // a page never shown takes no part
        if (!p->OnApply()) {
            SetActivePage(GetPageIndex(p));
            return FALSE;
        }
    }
    for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
    UpdateApplyButton();
    return TRUE;
}

void CPropertySheet::DoOK() {
    CPropertyPage* active = GetActivePage();
    // Pages left earlier passed OnKillActive at that time; only the one in front still has to save
    // and validate before Apply.
    if (active && active->IsCreated() && !active->OnKillActive()) return;
    if (!Apply()) return;
    EndDialog(IDOK);
}

void CPropertySheet::DoCancel() {
    CPropertyPage* active = GetActivePage();
    // Only the page in front can veto the cancel; after that each created page gets OnReset.
    if (active && active->IsCreated() && !active->OnQueryCancel()) return;
    for (CPropertyPage* p : m_pages)
        if (p->IsCreated()) p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::WizardMove(bool next) {
    CPropertyPage* active = GetActivePage();
    if (!active) return;
    LRESULT to = next ? active->OnWizardNext() : active->OnWizardBack();
    if (to == -1) return;
    // With 0, page 1 leads to 2 on Next and to 0 on Back. An unknown template id gives -1 and is
    // ignored, as is a step past either end.
    int target = to == 0 ? m_active + (next ? 1 : -1) : IndexOfTemplate(UINT(to));
    if (target < 0 || target >= GetPageCount()) return;
    Activate(target, next ? 1 : -1);
}

// Neither OnKillActive nor OnApply runs here, so a page that needs its controls read must do so in
// OnWizardFinish. DoModal then returns ID_WIZFINISH, not IDOK.
void CPropertySheet::WizardFinish() {
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnWizardFinish()) return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::DefaultButton(UINT id) {
    switch (id) {
    case IDOK: DoOK(); break;
    case IDCANCEL: DoCancel(); break;
    case ID_APPLY_NOW: {
        CPropertyPage* active = GetActivePage();
        // The page stays in front; OnKillActive is called just to save and validate its data.
        if (active && active->IsCreated() && !active->OnKillActive()) break;
        Apply();
        break;
    }
    case ID_WIZBACK: WizardMove(false); break;
    case ID_WIZNEXT: WizardMove(true); break;
    case ID_WIZFINISH: WizardFinish(); break;
    default: break;
    }
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Handlers come first, so a derived sheet replaces a default by handling its id. Help has no
    // default and needs a handler.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    bool ours = nID == IDOK || nID == IDCANCEL || nID == ID_APPLY_NOW || nID == ID_WIZBACK || nID == ID_WIZNEXT ||
                nID == ID_WIZFINISH;
    if (nCode != BN_CLICKED || !ours) return FALSE;
    // With pHandlerInfo set the caller only asks whether the command is handled, so nothing may
    // run.
    if (!pHandlerInfo) DefaultButton(nID);
    return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton) {
    // Indexed by the PSBTN_ constants, so the order must match theirs.
    static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
    if (nButton < 0 || nButton > PSBTN_HELP) return FALSE;
    QWidget* b = GetDlgItemWidget(ids[nButton]);
    // Refuses what a user could not click. isHidden, unlike isVisible, also gives the right answer
    // before the window is shown.
    if (!b || !b->isEnabled() || b->isHidden()) return FALSE;
    OnCommand(MAKEWPARAM(unsigned(ids[nButton]), BN_CLICKED), LPARAM(b));
    return TRUE;
}

void CPropertySheet::OnDialogKey(bool escape) {
    if (!GetSafeHwnd()) return;
    if (escape) {
        if (m_cancel && m_cancel->isEnabled()) OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    QWidget* focus = GetSafeHwnd()->focusWidget();
    // A focused button takes the key before the default one, so with the focus on Cancel it
    // cancels rather than confirms.
    if (auto* b = qobject_cast<QPushButton*>(focus); b && b->isEnabled() && b->isVisible()) {
        b->click();
        return;
    }
    if (IsWizard()) {
        if (m_finish && m_finish->isVisible()) PressButton(PSBTN_FINISH);
        else PressButton(PSBTN_NEXT);
    } else {
        PressButton(PSBTN_OK);
    }
}
