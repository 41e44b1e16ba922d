// The colour-grid picker and the grid-set box over the test catalogue: the pruned tree, a chart added
// twice, OK with an empty list; the history of 8 sets through QvUser.ini; the first layout by the
// instrument; the switch to printing; the items' tool tips.
#include "dialogs/grid_set_box.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dialogs/grid_catalog.h"
#include "dialogs/grid_pick_dlg.h"
#include "dialogs/list_tips.h"
#include "platform/base/ini_entries.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/color_grid_ids.h"
#include "tests/dialogs/grid_catalog_fixture.h"
#include "tests/support/qt/screenshot.h"

namespace {

// The cast gives null for a control that is not a button, and it is used unchecked, so id must
// name a button. Qt ignores click() on a disabled button, so a click without effect can also mean
// that the button was grey.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QTreeWidget* Tree(CWnd& w) { return qobject_cast<QTreeWidget*>(w.GetDlgItemWidget(IDC_GRID_PICK_TREE)); }
QListWidget* List(CWnd& w) { return qobject_cast<QListWidget*>(w.GetDlgItemWidget(IDC_GRID_LIST)); }
std::vector<std::string> Items(CWnd& w) {
    std::vector<std::string> out;
    for (int i = 0; i < List(w)->count(); ++i) out.push_back(List(w)->item(i)->text().toStdString());
    return out;
}
bool Enabled(CWnd& w, int id) { return w.GetDlgItemWidget(id)->isEnabled(); }
// isHidden() looks at the control's own state. isVisible() would be false for every child of a
// window that is not on screen, and the box tests must also work on a box that is only created.
bool Shown(CWnd& w, int id) { return !w.GetDlgItemWidget(id)->isHidden(); }
// The leaf of the tree with this text.
QTreeWidgetItem* Leaf(CWnd& w, const char* text) {
    // MatchRecursive is needed because the leaves lie two levels below the top; without it only
    // the groups would be searched. The whole text has to match, and with several matches the
    // first one wins.
    auto found = Tree(w)->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Adds to the catalogue fixture the clean-up and the file access that the dialog tests need;
// m_settings, m_user and m_dir come from the base.
class GridSetTest : public GridCatalogTest {
protected:
    // Modal scripts and the menu service live outside the fixture, so whatever a test leaves
    // behind would be picked up by the next one. They are cleared before the base takes down its
    // own state.
    void TearDown() override {
        AfxClearModalScripts();
        AfxSetPopupMenuService(nullptr);
        GridCatalogTest::TearDown();
    }
    // Reads the file itself and not through m_user, so a test sees the escapes as they are stored.
    // A file that cannot be opened gives an empty string.
    std::string UserIniText() const {
        std::ifstream in(m_dir.file("QvUser.ini"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GridSetTest, PickerTreeHasOnlyBranchesWithCharts) {
    CGridCatalog catalog(m_settings);
    CGridPickDlg picker(catalog);
    // The script has to be queued before DoModal, which does not return until the dialog ends. The
    // script runs while the dialog is up, and its EndDialog is what lets the test go on.
    AfxQueueModalScript([&](CWnd& w) {
        QTreeWidget* tree = Tree(w);
        // Groups 0, 1 and 2, each with the one sub-group that holds its chart; 602 is nowhere.
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        // The three arrays run in parallel: index g names a group, its only sub-group and the only
        // chart in that, so g = 1 is "Scanner targets", "CMYK", "Beta é".
        const char* groups[] = {"Printer charts", "Scanner targets", "Fine printer charts"};
        const char* subs[] = {"RGB", "CMYK", "More inks"};
        const char* leaves[] = {"Alpha", "Beta é", "Gamma"};
        for (int g = 0; g < 3; ++g) {
            QTreeWidgetItem* group = tree->topLevelItem(g);
            EXPECT_EQ(group->text(0).toStdString(), groups[g]);
            ASSERT_EQ(group->childCount(), 1);
            EXPECT_EQ(group->child(0)->text(0).toStdString(), subs[g]);
            ASSERT_EQ(group->child(0)->childCount(), 1);
            EXPECT_EQ(group->child(0)->child(0)->text(0).toStdString(), leaves[g]);
        }
        EXPECT_FALSE(Enabled(w, IDC_GRID_ADD));
        EXPECT_FALSE(Enabled(w, IDC_GRID_REMOVE));
        // A group shows nothing and adds nothing; a leaf shows its title and description.
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_FALSE(Enabled(w, IDC_GRID_ADD));
        tree->setCurrentItem(Leaf(w, "Alpha"));
        EXPECT_TRUE(Enabled(w, IDC_GRID_ADD));
        CString text;
        w.GetDlgItemText(IDC_GRID_PICK_TEXT, text);
        // Title and description arrive in one control, joined by a carriage return and line feed.
        EXPECT_EQ(text.str(), "Alpha chart\r\nAlpha description");
        static_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
}

TEST_F(GridSetTest, PickerKeepsAChartOnceAndWillNotEndEmpty) {
    CGridCatalog catalog(m_settings);
    CGridPickDlg picker(catalog);
    AfxQueueModalScript([&](CWnd& w) {
        auto& dlg = static_cast<CGridPickDlg&>(w);
        Click(w, IDOK);  // empty: stays open
        EXPECT_TRUE(w.GetSafeHwnd()->isVisible());
        EXPECT_TRUE(dlg.m_chosen.empty());
        Tree(w)->setCurrentItem(Leaf(w, "Gamma"));
        Click(w, IDC_GRID_ADD);
        Tree(w)->setCurrentItem(Leaf(w, "Alpha"));
        Click(w, IDC_GRID_ADD);
        Tree(w)->setCurrentItem(Leaf(w, "Gamma"));
        // Emitting the signal stands in for a real double click, which must add a chart just as
        // the Add button does. Gamma is already in the list at 0, so the list stays at two items.
        emit Tree(w)->itemDoubleClicked(Leaf(w, "Gamma"), 0);
        EXPECT_EQ(Items(w), (std::vector<std::string>{"Gamma", "Alpha"}));
        // The one found again is the one selected.
        EXPECT_TRUE(List(w)->item(0)->isSelected());
        EXPECT_FALSE(List(w)->item(1)->isSelected());
        EXPECT_TRUE(Enabled(w, IDC_GRID_REMOVE));
        Tree(w)->setCurrentItem(Leaf(w, "Beta é"));
        Click(w, IDC_GRID_ADD);
        // Nothing is selected by hand here: the chart just added is the selected one, so Remove
        // takes out Beta é again. Afterwards no item is selected, which turns Remove off.
        Click(w, IDC_GRID_REMOVE);
        EXPECT_EQ(Items(w), (std::vector<std::string>{"Gamma", "Alpha"}));
        EXPECT_FALSE(Enabled(w, IDC_GRID_REMOVE));
        Click(w, IDOK);
    });
    ASSERT_EQ(picker.DoModal(), IDOK);
    // The result holds chart numbers in the order they were added, not in tree order: Gamma is 3
    // and Alpha is 0.
    EXPECT_EQ(picker.m_chosen, (std::vector<unsigned>{3, 0}));
}

TEST_F(GridSetTest, HistoryKeepsEightSetsWithTheirLineBreaks) {
    {
        CMruList history(&m_user, IniGridSet, 8);
        // Ten sets go into eight places. Each new one goes to the front, so sets 0 and 1 fall off
        // the end and 9 down to 2 remain.
        for (int i = 0; i < 10; ++i) history.Add(("Alpha\r\nSet " + std::to_string(i)).c_str());
        history.Add("Alpha\r\nSet 5");  // again: to the front, once
        history.Save();
    }
    // One line per set in the file: the line breaks are escaped.
    const std::string file = UserIniText();
    EXPECT_EQ(file.find('\r'), std::string::npos) << file;
    // The text looked for has a backslash and a letter for each control character. A real line
    // break here would split one set over two lines of the file.
    EXPECT_NE(file.find("GridSet0=Alpha\\r\\nSet 5\n"), std::string::npos) << file;
    // A second list is filled from the stored entries, so the check covers Load turning the
    // escapes back into line breaks.
    CMruList loaded(&m_user, IniGridSet, 8);
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 8);
    // Set 5 moved to the front and left its old place between 6 and 4, so the other seven keep
    // their order.
    const int order[] = {5, 9, 8, 7, 6, 4, 3, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(loaded.GetItem(i).str(), "Alpha\r\nSet " + std::to_string(order[i]));
    EXPECT_EQ(CMruList::MenuText(loaded.GetItem(0)).str(), "Alpha, Set 5");
}

TEST_F(GridSetTest, BoxFillsFromTheHistoryAndSkipsChartsNoLongerThere) {
    CGridCatalog catalog(m_settings);
    // Entry 0 is the set the box opens with. "Gone" is not in the catalogue and drops out without
    // changing the order of the other two.
    m_user.PutIndexedEntry(IniGridSet, 0, "Gamma\r\nGone\r\nAlpha");
    m_user.PutIndexedEntry(IniGridSet, 1, "Gone\r\nAlso gone");
    CGridSetBox box(catalog);
    ASSERT_TRUE(box.Create(nullptr));
    EXPECT_EQ(Items(box), (std::vector<std::string>{"Gamma", "Alpha"}));
    EXPECT_FALSE(Shown(box, IDC_GRID_SET_PROGRESS));
    EXPECT_FALSE(Shown(box, IDC_GRID_SET_PRINTING));
    EXPECT_EQ(box.pCtlProgressBar(), nullptr);

    // History: the menu shows each set on a line; the second set has no chart left, so OK does nothing.
    auto service = std::make_unique<CScriptedPopupMenuService>();
    // The service is moved away on the next line, so this plain pointer is the way to reach it. It
    // may be used only until TearDown replaces the service.
    CScriptedPopupMenuService* menus = service.get();
    AfxSetPopupMenuService(std::move(service));
    // The answer must be ready before the click, because the menu is answered while the click is
    // handled. Choices count from 1, so 2 is the set "Gone, Also gone".
    menus->Choose(2);
    Click(box, IDC_GRID_SET_HISTORY);
    ASSERT_EQ(menus->Requests().size(), 1u);
    ASSERT_EQ(menus->Requests()[0].items.size(), 2u);
    // The menu shows the set as stored, with the missing chart still named; charts are filtered
    // only when a set is put into the list.
    EXPECT_EQ(menus->Requests()[0].items[0].text.str(), "Gamma, Gone, Alpha");
    EXPECT_TRUE(Items(box).empty());
    Click(box, IDOK);
    EXPECT_EQ(box.m_bPrinting, 0);
    EXPECT_TRUE(Enabled(box, IDOK));
    box.Destroy();
}

TEST_F(GridSetTest, OkStartsPrintingAndStoresTheSetFirstInTheHistory) {
    CGridCatalog catalog(m_settings);
    // The set that OK will store is already first, so storing it again must not make a second
    // copy: entries 0 and 1 stay as they are and entry 2 stays empty.
    m_user.PutIndexedEntry(IniGridSet, 0, "Gamma\r\nAlpha");
    m_user.PutIndexedEntry(IniGridSet, 1, "Alpha");
    CGridSetBox box(catalog);
    ASSERT_TRUE(box.Create(nullptr));
    Click(box, IDC_GRID_LAYOUT_PAIRS);
    Click(box, IDOK);
    EXPECT_EQ(box.m_bPrinting, 1);
    EXPECT_EQ(box.m_nLayout, 2);
    EXPECT_EQ(box.m_chosen, (std::vector<unsigned>{3, 0}));
    EXPECT_FALSE(Enabled(box, IDOK));
    for (int id : {IDC_GRID_LIST, IDC_GRID_SET_EDIT, IDC_GRID_SET_HISTORY, IDC_GRID_LAYOUT_PLAIN})
        EXPECT_FALSE(Shown(box, id)) << id;
    EXPECT_TRUE(Shown(box, IDC_GRID_SET_PROGRESS));
    // The progress bar pointer is null while the set is edited and valid only once printing has
    // begun.
    ASSERT_NE(box.pCtlProgressBar(), nullptr);
    EXPECT_EQ(box.pCtlProgressBar()->GetDlgCtrlID(), IDC_GRID_SET_PROGRESS);
    EXPECT_EQ(m_user.GetIndexedEntry(IniGridSet, 0).str(), "Gamma\r\nAlpha");
    EXPECT_EQ(m_user.GetIndexedEntry(IniGridSet, 1).str(), "Alpha");
    EXPECT_EQ(m_user.GetIndexedEntry(IniGridSet, 2).str(), "");
    // Cancel now aborts the print; it does not end the box as an edit would.
    Click(box, IDCANCEL);
    // The abort flag is a static of CAbortBox, apart from the box's own m_bCancelled, so the two
    // kinds of cancel can be told apart.
    EXPECT_TRUE(CAbortBox::bUserAbort);
    EXPECT_FALSE(box.m_bCancelled);
    box.Destroy();
}

TEST_F(GridSetTest, FirstLayoutFollowsTheInstrument) {
    CGridCatalog catalog(m_settings);
    // The three arrays run in parallel: instrument 1002 starts with strip (1), 41 with pairs (2),
    // and 1001 and no instrument (0) with plain (0).
    const int ids[] = {1002, 41, 1001, 0};
    const int layouts[] = {1, 2, 0, 0};
    const int buttons[] = {IDC_GRID_LAYOUT_STRIP, IDC_GRID_LAYOUT_PAIRS, IDC_GRID_LAYOUT_PLAIN, IDC_GRID_LAYOUT_PLAIN};
    for (int i = 0; i < 4; ++i) {
        m_settings.SetColorimeterId(ids[i]);
        // Each instrument gets a new box, created after the id is set, because the test is about
        // the layout a box starts with.
        CGridSetBox box(catalog);
        ASSERT_TRUE(box.Create(nullptr));
        EXPECT_EQ(box.m_nLayout, layouts[i]) << ids[i];
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(box.GetDlgItemWidget(buttons[i]))->isChecked()) << ids[i];
        box.Destroy();
    }
    EXPECT_EQ(CGridSetBox::LayoutMode(0), 0);
    // Layout and mode are different numberings: layout 1 becomes mode 3, while 0 and 2 keep their
    // values. A layout number must not be passed on as a mode.
    EXPECT_EQ(CGridSetBox::LayoutMode(1), 3);
    EXPECT_EQ(CGridSetBox::LayoutMode(2), 2);
}

TEST_F(GridSetTest, TipsGiveTheTitleCutOnACharacterBoundary) {
    CGridCatalog catalog(m_settings);
    m_user.PutIndexedEntry(IniGridSet, 0, "Alpha\r\nBeta é");
    CGridSetBox box(catalog);
    ASSERT_TRUE(box.Create(nullptr));
    const CListTips* tips = box.GetTips();
    ASSERT_NE(tips, nullptr);
    ASSERT_EQ(tips->GetToolCount(), 2);
    // Tools count from 1, so 2 is the second list item, Beta é. The point asked for is one pixel
    // inside the corner so that it falls within the item.
    const CRect second = tips->GetToolRect(2);
    CString text = const_cast<CListTips*>(tips)->RequestText(CPoint(second.left + 1, second.top + 1));
    // 78 bytes, then a two-byte character that would end past the 80-byte buffer's last byte.
    const std::string title = catalog.GetText(1, 1).str();
    EXPECT_EQ(text.str(), title.substr(0, 78));
    text = const_cast<CListTips*>(tips)->RequestText(CPoint(tips->GetToolRect(1).left + 1, tips->GetToolRect(1).top + 1));
    EXPECT_EQ(text.str(), "Alpha chart");
    // A point outside the items gives an empty text, not the tip of the nearest item.
    EXPECT_EQ(const_cast<CListTips*>(tips)->RequestText(CPoint(-5, -5)).str(), "");
    box.Destroy();
}

TEST(TipText, CutsBeforeAnIncompleteCharacter) {
    // The size includes the closing zero. The two-byte é after "ab" needs 5 bytes: with 4, only
    // its first byte would fit, so the text is cut to "ab". Size 1 has room for the zero alone.
    struct Case {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abc", 80, "abc"}, {"abcdef", 4, "abc"}, {"ab\xc3\xa9", 4, "ab"}, {"ab\xc3\xa9", 5, "ab\xc3\xa9"},
        {"a\xe2\x82\xac", 3, "a"}, {"", 1, ""},
    };
    for (const Case& c : cases) {
        // 80 is the largest size in the table; a case with a larger size needs a larger buffer.
        char buffer[80];
        CopyTipText(buffer, c.size, c.text);
        EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.size;
    }
}

}  // namespace

namespace {

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one writes
// pictures and needs the output folder in the environment.
TEST_F(GridSetTest, DISABLED_ScreenshotsOfThePickerAndTheBox) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    // The chain is emptied and filled with the program's own bundle, so the pictures show the real
    // charts. This must come before the catalogue and the dialogs are made.
    AfxGetResourceChain() = CResourceChain();
    CString error;
    ASSERT_TRUE(AfxGetResourceChain().AddFile(ProgramBundlePath("qvui7"), &error)) << error.c_str();
    CGridCatalog catalog(m_settings);
    CGridPickDlg picker(catalog);
    AfxQueueModalScript([&](CWnd& w) {
        Tree(w)->expandAll();
        for (const char* name : {"Printer CMYK 6x6x6", "Printer CMYK 9x9x9"}) {
            Tree(w)->setCurrentItem(Leaf(w, name));
            Click(w, IDC_GRID_ADD);
        }
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({w.GetSafeHwnd()}, folder, "grid_picker.png"));
        static_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    picker.DoModal();
    // The picker ended with Cancel, so its choice is not used; the box takes its charts from this
    // history entry.
    m_user.PutIndexedEntry(IniGridSet, 0, "Printer CMYK 6x6x6\r\nPrinter CMYK 9x9x9\r\nGrey ramps CMYK");
    CGridSetBox box(catalog);
    ASSERT_TRUE(box.Create(nullptr));
    box.ShowWindow(SW_SHOW);
    SettleWindows();
    EXPECT_TRUE(SaveWindowsShot({box.GetSafeHwnd()}, folder, "grid_set_editing.png"));
    Click(box, IDOK);
    // Progress is reported only after OK, since the bar appears with the switch to printing.
    box.UpdateWorkDone(40);
    SettleWindows();
    EXPECT_TRUE(SaveWindowsShot({box.GetSafeHwnd()}, folder, "grid_set_printing.png"));
    box.Destroy();
}

}  // namespace
