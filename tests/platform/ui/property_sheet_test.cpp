// Property sheets and wizards run modally by scripts: pages built when first shown, a page that
// refuses to be left, OK and Apply reaching only pages that were shown, navigation by page id.
#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include <map>

namespace {

using Store = std::map<UINT, CString>;

// A page with one edit (1031) whose text it writes to the store on OK; it can refuse to be left
// while the edit is empty.
class CTextPage : public CPropertyPage {
public:
    CTextPage(UINT id, Store& store, bool mustFill) : CPropertyPage(id), m_store(store), m_mustFill(mustFill) {}
    CString text = "start";
    int setActive = 0;
    int resets = 0;

    BOOL OnSetActive() override {
        ++setActive;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        if (!CPropertyPage::OnKillActive()) return FALSE;
        return !(m_mustFill && text.IsEmpty());
    }
    void OnOK() override { m_store[GetTemplateId()] = text; }
    void OnReset() override { ++resets; }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1031, text); }

private:
    Store& m_store;
    bool m_mustFill;
};

class CCheckPage : public CPropertyPage {
public:
    CCheckPage(Store& store) : CPropertyPage(112), m_store(store) {}
    void OnOK() override { m_store[112] = "written"; }

private:
    Store& m_store;
};

class PropertySheetTest : public UiTest {};

}  // namespace

TEST_F(PropertySheetTest, UnvisitedPagesWriteNothingAndAPageCanRefuseToBeLeft) {
    Store store;
    CTextPage first(110, store, false), second(111, store, true);
    CCheckPage third(store);
    CPropertySheet sheet(1100);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);

    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(w.GetSafeHwnd()->windowTitle(), QString("Print settings"));
        EXPECT_TRUE(first.IsCreated());
        EXPECT_FALSE(second.IsCreated());
        EXPECT_FALSE(third.IsCreated());
        ASSERT_TRUE(sheet.SetActivePage(1));
        ASSERT_TRUE(second.IsCreated());
        EXPECT_EQ(second.GetSafeHwnd()->findChild<QWidget*>("1031")->isVisible(), true);

        // Emptied: the page may not be left, neither by the program nor by the tab.
        second.SetDlgItemText(1031, "");
        EXPECT_FALSE(sheet.SetActivePage(2));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        auto* tabs = w.GetSafeHwnd()->findChild<QTabBar*>();
        tabs->setCurrentIndex(2);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_FALSE(third.IsCreated());
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(w.IsWindowVisible());
        EXPECT_TRUE(store.empty());

        // Apply is offered once a page is modified, and applies the shown pages.
        QWidget* apply = w.GetDlgItemWidget(ID_APPLY_NOW);
        EXPECT_FALSE(apply->isEnabled());
        second.SetDlgItemText(1031, "filled");
        second.SetModified();
        EXPECT_TRUE(apply->isEnabled());
        EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
        EXPECT_EQ(store[111], "filled");
        EXPECT_FALSE(apply->isEnabled());

        first.text = "unchanged since";
        sheet.SetActivePage(0);
        EXPECT_EQ(first.setActive, 2);
        first.SetDlgItemText(1031, "edited");
        store.clear();
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store[110], "edited");
    EXPECT_EQ(store[111], "filled");
    EXPECT_EQ(store.count(112), 0u);
    EXPECT_FALSE(first.IsCreated());
}

TEST_F(PropertySheetTest, CancelResetsOnlyShownPagesAndStartsOnTheChosenPage) {
    Store store;
    CTextPage first(110, store, false), second(111, store, false);
    CPropertySheet sheet("Settings", nullptr, 1);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_FALSE(first.IsCreated());
        EXPECT_EQ(sheet.GetActivePage(), &second);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.GetSafeHwnd(), &esc);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(first.resets, 0);
    EXPECT_EQ(second.resets, 1);
}

namespace {

// Wizard pages that navigate by template id, in the manner of the profiler's pages: the choice
// page picks the next page from its radio group; each page goes back to where it came from.
class CWizardPage : public CPropertyPage {
public:
    CWizardPage(UINT id, LRESULT next) : CPropertyPage(id), next(next) {}
    LRESULT next;
    LRESULT previous = -1;
    int choice = 0;
    const std::map<int, LRESULT>* table = nullptr;
    static inline UINT pendingFrom = 0;

    BOOL OnSetActive() override {
        if (pendingFrom) previous = LRESULT(pendingFrom);
        pendingFrom = 0;
        DWORD buttons = PSWIZB_NEXT | (previous != -1 ? DWORD(PSWIZB_BACK) : 0u);
        GetSheet()->SetWizardButtons(buttons);
        if (next == -1) GetSheet()->SetFinishText(LoadResString(39));
        return CPropertyPage::OnSetActive();
    }
    LRESULT OnWizardNext() override {
        UpdateData(TRUE);
        LRESULT to = table ? table->at(choice) : next;
        if (to != -1) pendingFrom = GetTemplateId();
        return to;
    }
    LRESULT OnWizardBack() override { return previous; }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        if (table) DDX_Radio(pDX, 1007, choice);
    }
};

}  // namespace

TEST_F(PropertySheetTest, WizardMovesByPageId) {
    std::map<int, LRESULT> table{{0, 121}, {1, 122}};
    CWizardPage choose(120, 0), printer(121, 123), monitor(122, -1), save(123, -1);
    choose.table = &table;
    monitor.next = 123;
    CPropertySheet wizard("");
    wizard.SetWizardMode();
    for (CWizardPage* p : {&choose, &printer, &monitor, &save}) wizard.AddPage(p);

    AfxQueueModalScript([&](CWnd& w) {
        QWidget* back = w.GetDlgItemWidget(ID_WIZBACK);
        QWidget* next = w.GetDlgItemWidget(ID_WIZNEXT);
        QWidget* finish = w.GetDlgItemWidget(ID_WIZFINISH);
        EXPECT_FALSE(back->isEnabled());
        EXPECT_TRUE(next->isVisible());
        EXPECT_FALSE(finish->isVisible());

        // The second choice skips the printer page.
        choose.CheckRadioButton(1007, 1014, 1014);
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActivePage(), &monitor);
        EXPECT_FALSE(printer.IsCreated());
        EXPECT_TRUE(back->isEnabled());
        wizard.PressButton(PSBTN_BACK);
        EXPECT_EQ(wizard.GetActivePage(), &choose);

        choose.CheckRadioButton(1007, 1014, 1007);
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActivePage(), &printer);
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActivePage(), &save);
        // The last page shows Finish with its own text in place of Back and Next.
        EXPECT_TRUE(finish->isVisible());
        EXPECT_EQ(qobject_cast<QPushButton*>(finish)->text(), QString("&Done"));
        EXPECT_FALSE(next->isVisible());
        EXPECT_FALSE(back->isVisible());
        // -1 stays on the page.
        EXPECT_EQ(save.OnWizardNext(), -1);
        EXPECT_EQ(save.previous, 121);
        wizard.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
}
