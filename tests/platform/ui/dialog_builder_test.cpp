// Dialogs built from templates compiled by windres (and from hand-made bytes): positions, ids,
// styles, control classes, initial data, and the child-control groups of CChildDlg.
#include "platform/ui/child_dlg.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/qt_text.h"
#include "tests/platform/base/res_fixture.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

namespace {

// Template 100 contains a control of a class that is unknown unless registered here. The name is
// registered in lower case and removed in mixed case, so lookups must ignore case.
class DialogBuilderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterControlClass("calderinetestclass", [](const CDlgItemTemplate& item, QWidget* parent) {
            return static_cast<QWidget*>(new QLabel(ToQString(item.title.Name()), parent));
        });
    }
    void TearDown() override {
        // One test removes the class itself, so a second removal of the same name has to be
        // accepted.
        UnregisterControlClass("CalderineTestClass");
        UiTest::TearDown();
    }
};

// The id must belong to an existing control, as the widget pointer is used without a check.
QRect Geometry(CWnd& dlg, int id) { return dlg.GetDlgItemWidget(id)->geometry(); }

}  // namespace

TEST_F(DialogBuilderTest, ControlsSitAtTheirDialogUnitPositionsWithTheirIds) {
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100)) << dlg.GetCreateError().c_str();
    QWidget* host = dlg.GetSafeHwnd();
    // Font base units 6 x 13: x * 6 / 4 and y * 13 / 8, rounded down.
    EXPECT_EQ(host->size(), QSize(360, 276));
    EXPECT_EQ(host->windowTitle(), QString("Exchange test"));
    EXPECT_EQ(Geometry(dlg, 1031), QRect(75, 11, 150, 19));
    // No height in dialog units gives 23 by itself: 14 gives 22 and 15 gives 24. It is the
    // distance between edges rounded down separately, 21 * 13 / 8 = 34 less 7 * 13 / 8 = 11.
    EXPECT_EQ(Geometry(dlg, IDOK), QRect(307, 11, 45, 23));
    // The up-down takes its place at the right edge of its buddy, which gives up that width.
    EXPECT_EQ(Geometry(dlg, 1169), QRect(75, 39, 45, 19));
    // The two widths, 45 and 15, add up to the 60 pixels the edit field had for itself, and the
    // up-down starts exactly where the field now ends.
    EXPECT_EQ(Geometry(dlg, 1101), QRect(120, 39, 15, 19));

    struct Kind { int id; const char* className; } kinds[] = {
        {1031, "CtlLineEdit"}, {1051, "CtlCheckBox"}, {1041, "CtlRadioButton"}, {1071, "CtlComboBox"},
        {1061, "CtlListBox"}, {1121, "QTreeWidget"}, {1026, "QSlider"}, {1200, "QProgressBar"},
        {1300, "QLabel"}, {1101, "CtlUpDown"}, {IDOK, "CtlPushButton"},
    };
    for (const Kind& k : kinds) {
        QWidget* w = dlg.GetDlgItemWidget(k.id);
        ASSERT_NE(w, nullptr) << k.id;
        // The meta-object names the exact class of the widget, so a plain Qt base class in place
        // of the derived one is noticed.
        EXPECT_STREQ(w->metaObject()->className(), k.className) << k.id;
        EXPECT_EQ(dlg.GetDlgItem(k.id)->GetDlgCtrlID(), k.id);
    }
    EXPECT_FALSE(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(1071))->isEditable());
    EXPECT_TRUE(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(1072))->isEditable());
    EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->isDefault());
    EXPECT_EQ(dlg.GetDefID(), DWORD(IDOK));
    EXPECT_FALSE(dlg.GetDlgItem(1082)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dlg.GetDlgItem(1083)->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(1041)->GetStyle() & WS_GROUP);
    EXPECT_EQ(dlg.GetDlgItemWidget(1031)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(dlg.GetDlgItemWidget(1121)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(dlg.GetDlgItemWidget(1200)->focusPolicy(), Qt::NoFocus);

    // The initial data filled the drop-down list in its order.
    CComboBox* combo = dlg.GetDlgItemAs<CComboBox>(1071);
    // The count is asserted first because the entry at index 1 is read next.
    ASSERT_EQ(combo->GetCount(), 3);
    CString text;
    combo->GetLBText(1, text);
    EXPECT_EQ(text, "beta");
    dlg.DestroyWindow();
}

TEST_F(DialogBuilderTest, UnknownControlClassFailsTheDialog) {
    // This undoes the registration from SetUp, so the otherwise valid dialog 100 now meets an
    // unknown class.
    UnregisterControlClass("CalderineTestClass");
    CDialog dlg(100);
    // DoModal returns -1 when the dialog cannot be built, and no half-built window is left.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_NE(dlg.GetCreateError().Find("CALDERINETESTCLASS"), -1) << dlg.GetCreateError().c_str();
    EXPECT_FALSE(dlg.IsWindow());
    CDialog missing(999);
    EXPECT_FALSE(missing.Create(999));
}

TEST_F(DialogBuilderTest, DamagedInitialDataFailsTheDialogWithItsReason) {
    CString error;
    ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_broken.res", &error))
        << error.c_str();
    // Modal and modeless creation must report the same text, which names the dialog, the control
    // and the wrong count.
    const char* reason = "dialog 130: dialog initial data of control 1071: its byte count 4 is not the "
                         "length of its text and its terminating null";
    CDialog modal(130);
    EXPECT_EQ(modal.DoModal(), -1);
    EXPECT_EQ(modal.GetCreateError(), reason);
    EXPECT_FALSE(modal.IsWindow());
    CDialog modeless(130);
    EXPECT_FALSE(modeless.Create(130));
    EXPECT_EQ(modeless.GetCreateError(), reason);
}

TEST_F(DialogBuilderTest, ButtonStylesAndRadioGroups) {
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100));
    // Clicking through the Qt button runs the automatic checking and the notification as a user's
    // click would.
    auto click = [&](int id) { qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id))->click(); };
    click(1042);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1041, 1043), 1042);
    // Checking one button of the group has to clear the one checked before it.
    click(1043);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1041, 1043), 1043);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1042), BST_UNCHECKED);
    click(1043);  // an automatic radio button stays checked
    EXPECT_EQ(dlg.IsDlgButtonChecked(1043), BST_CHECKED);
    click(1051);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1051), BST_CHECKED);
    click(1051);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1051), BST_UNCHECKED);

    // Commands reach the dialog's handlers with their id and code.
    std::vector<int> seen;
    dlg.MapCommand(1081, BN_CLICKED, [&] { seen.push_back(1081); });
    // The edit's entry is negative to keep it apart from the button's. Both handlers write to a
    // local vector, and the dialog is destroyed before that goes out of scope.
    dlg.MapCommand(1031, EN_CHANGE, [&] { seen.push_back(-1031); });
    click(1081);
    dlg.SetDlgItemText(1031, "typed");
    // Setting the text from the program does raise EN_CHANGE, and each action is reported exactly
    // once.
    EXPECT_EQ(seen, (std::vector<int>{1081, -1031}));
    dlg.DestroyWindow();
}

TEST_F(DialogBuilderTest, SpinListAndComboAccess) {
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100));
    CSpinButtonCtrl* spin = dlg.GetDlgItemAs<CSpinButtonCtrl>(1101);
    int lo = 0, hi = 0;
    spin->GetRange32(lo, hi);
    EXPECT_EQ(lo, 100);  // the Windows default runs backwards until a range is set
    spin->SetRange32(0, 100);
    spin->SetPos32(42);
    CString text;
    dlg.GetDlgItemText(1169, text);
    EXPECT_EQ(text, "42");
    auto* updown = qobject_cast<CtlUpDown*>(dlg.GetDlgItemWidget(1101));
    // The step is 1 from the start and 5 once the button has been held for 2 seconds.
    UDACCEL accel[] = {{0, 1}, {2, 5}};
    spin->SetAccel(2, accel);
    updown->Step(+1);
    EXPECT_EQ(spin->GetPos32(), 43);
    // Held for 2500 milliseconds, the second entry applies: 43 + 5 = 48.
    updown->Step(+1, 2500);
    EXPECT_EQ(spin->GetPos32(), 48);
    dlg.SetDlgItemText(1169, "99");
    // The position is taken from the buddy's text, so the step starts at 99; 99 + 5 = 104 is held
    // at the upper limit of 100.
    updown->Step(+1, 2500);
    EXPECT_EQ(spin->GetPos32(), 100);
    dlg.SetDlgItemText(1169, "abc");
    BOOL error = FALSE;
    spin->GetPos32(&error);
    EXPECT_TRUE(error);

    CComboBox* sorted = dlg.GetDlgItemAs<CComboBox>(1072);
    for (const char* s : {"pear", "Apple", "banana"}) sorted->AddString(s);
    sorted->GetLBText(0, text);
    // Sorting ignores case: plain byte order would also put Apple first, but the prefix search for
    // BAN below has to find banana.
    EXPECT_EQ(text, "Apple");
    EXPECT_EQ(sorted->FindString(-1, "BAN"), 1);
    // The exact search wants the whole text, so a prefix that FindString accepts is not enough
    // here.
    EXPECT_EQ(sorted->FindStringExact(-1, "ban"), CB_ERR);
    EXPECT_EQ(sorted->FindStringExact(0, "APPLE"), 0);  // the search wraps round
    EXPECT_EQ(sorted->SelectString(-1, "zzz"), CB_ERR);

    CListBox* list = dlg.GetDlgItemAs<CListBox>(1061);
    int changes = 0;
    dlg.MapCommand(1061, LBN_SELCHANGE, [&] { ++changes; });
    list->AddString("one");
    list->AddString("two");
    list->SetCurSel(1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(changes, 0);  // the program's own selection is not announced
    // Changing the row on the widget itself stands for a choice by the user, and that one is
    // announced.
    qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(1061))->setCurrentRow(0);
    EXPECT_EQ(changes, 1);
    // DeleteString returns the number of entries left.
    EXPECT_EQ(list->DeleteString(0), 1);

    CTreeCtrl* tree = dlg.GetDlgItemAs<CTreeCtrl>(1121);
    HTREEITEM root = tree->InsertItem("Fonts");
    tree->InsertItem("Helvetica", root);
    // The child is inserted before this call because an item without children has nothing to
    // expand.
    tree->Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree->GetCount(), 2u);
    EXPECT_TRUE(tree->IsExpanded(root));
    dlg.DestroyWindow();
}

TEST_F(DialogBuilderTest, ChildControlGroupsFromWindresTemplates) {
    QWidget parent;
    parent.resize(200, 200);
    CWnd wnd;
    wnd.Attach(&parent);

    // No set-font bit: system base units (8 x 16) and no font on the controls; the class-name
    // string makes no control but leaves its entry, and the next item is still created.
    CChildDlg group(101, &wnd);
    ASSERT_TRUE(group.Create(5, 7));
    // The count is the number of items in the template. The list has one entry more, and its last
    // entry is null.
    ASSERT_EQ(group.GetControlCount(), 3);
    const auto& controls = group.GetControls();
    ASSERT_EQ(controls.size(), 4u);
    ASSERT_TRUE(controls[0]);
    EXPECT_FALSE(controls[1]);
    ASSERT_TRUE(controls[2]);
    EXPECT_FALSE(controls[3]);
    // With base units 8 x 16 both factors are 2: 20 pixels from the group's corner at (5, 7) are
    // 10 dialog units, and 100 x 28 pixels are 50 x 14 units.
    EXPECT_EQ(controls[0]->geometry(), QRect(25, 27, 100, 28));
    EXPECT_EQ(GetCtrlId(controls[2]), 1003);
    EXPECT_FALSE(controls[0]->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(group.GetFont(), nullptr);
    CRect bounds;
    group.GetRect(&bounds);
    EXPECT_EQ(bounds, CRect(5, 7, 245, 127));

    // Narrower than the group: centred at x 0.
    EXPECT_TRUE(group.CenterInParent());
    group.GetRect(&bounds);
    // Vertically (200 - 120) / 2 gives 40. Horizontally (200 - 240) / 2 would be -20, which is
    // held at 0.
    EXPECT_EQ(bounds.TopLeft(), CPoint(0, 40));
    // The control keeps its distance of (20, 20) from the group's corner.
    EXPECT_EQ(controls[0]->pos(), QPoint(20, 60));
    group.ShowControls(SW_HIDE);
    // The parent is never shown, so isVisible would be false in any case; isHidden tells that the
    // control itself was hidden.
    EXPECT_TRUE(controls[0]->isHidden());
    // The guarded pointer turns null when the widget is deleted. The list cannot show this,
    // because it is emptied at the same time.
    QPointer<QWidget> button = controls[0];
    EXPECT_TRUE(group.DestroyControls());
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(group.GetControls().empty());
    EXPECT_EQ(group.GetControlCount(), 3);
    // With its controls gone, the group has nothing to move and says so.
    EXPECT_FALSE(group.MoveTo(1, 1));

    // Three bytes of creation data: the next item still sits on its 4-byte boundary. windres
    // writes the class of a CONTROL statement as a string, so the first item makes no control.
    CChildDlg withData(102, &wnd);
    ASSERT_TRUE(withData.Create(0, 0));
    ASSERT_EQ(withData.GetControls().size(), 3u);
    EXPECT_FALSE(withData.GetControls()[0]);
    ASSERT_TRUE(withData.GetControls()[1]);
    EXPECT_EQ(GetCtrlId(withData.GetControls()[1]), 1002);
    // This group has a font. With the 8 x 16 units of the first group every value would be even,
    // so 3 and 45 show that the font's own units were used.
    EXPECT_EQ(withData.GetControls()[1]->geometry(), QRect(60, 3, 45, 16));
    EXPECT_TRUE(withData.GetControls()[1]->testAttribute(Qt::WA_SetFont));

    CChildDlg many(103, &wnd);
    ASSERT_TRUE(many.Create(0, 0));
    int made = 0;
    for (const auto& c : many.GetControls()) made += c ? 1 : 0;
    EXPECT_EQ(made, 300);
    EXPECT_EQ(GetCtrlId(many.GetControls()[299]), 2299);

    CChildDlg missing(404, &wnd);
    EXPECT_FALSE(missing.Create(0, 0));
    EXPECT_TRUE(missing.GetControls().empty());
    // The parent is a local widget that the wrapper only borrowed, so it is let go before both
    // leave scope.
    wnd.Detach();
}

TEST_F(DialogBuilderTest, ChildControlGroupsFromHandMadeBytes) {
    // An extended template without a font: a button, an item with 3 bytes of creation data and
    // a class name, then an edit.
    ResBytesWriter t;
    t.U16(1).U16(0xFFFF).U32(0).U32(0).U32(0x40000000).U16(3).U16(0).U16(0).U16(100).U16(50);
    // Menu and window class are absent and the title is empty. No font fields follow, because the
    // style above does not announce any.
    t.U16(0).U16(0).Sz("");
    auto item = [&](uint32_t id, uint16_t atom, const std::string& name, const std::string& extra) {
        // Every item starts on a 4-byte boundary, and in an extended template its id takes 32
        // bits.
        t.Align4().U32(0).U32(0).U32(0x50000000).U16(4).U16(8).U16(20).U16(8).U32(id);
        // The class is written either as a predefined number or as a string; the string form is
        // the one that makes no control.
        if (name.empty()) t.Ord(atom); else t.Sz(name);
        t.Sz("t").U16(uint32_t(extra.size())).Raw(extra);
    };
    item(11, ATOM_BUTTON, "", "");
    // The 3 bytes of data end off the 4-byte boundary, so a reader that does not align again would
    // misread the edit that follows.
    item(12, 0, "Custom", "abc");
    item(13, ATOM_EDIT, "", "");
    ResBytesWriter res = NewResFile();
    AppendResEntry(res, RT_DIALOG, "", 500, "", t.Str());
    // The last 6 bytes are the third item's title, t and its null at two bytes each, and its
    // 2-byte data count, so the cut falls inside the edit.
    std::string cut = t.Str().substr(0, t.Size() - 6);
    AppendResEntry(res, RT_DIALOG, "", 501, "", cut);
    auto bundle = std::make_shared<CResFile>();
    ASSERT_TRUE(bundle->LoadBytes(res.Str()));
    AfxGetResourceChain().Add(bundle);

    QWidget parent;
    CWnd wnd;
    wnd.Attach(&parent);
    CChildDlg group(500, &wnd);
    ASSERT_TRUE(group.Create(0, 0));
    const auto& c = group.GetControls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_TRUE(c[0] && !c[1] && c[2]);
    EXPECT_STREQ(c[2]->metaObject()->className(), "CtlLineEdit");
    // Both factors are 2 here as well: (4, 8, 20, 8) in dialog units becomes (8, 16, 40, 16).
    EXPECT_EQ(c[2]->geometry(), QRect(8, 16, 40, 16));

    CChildDlg truncated(501, &wnd);
    EXPECT_FALSE(truncated.Create(0, 0));
    // The one edit found belongs to the first group, so the failed creation left none behind.
    EXPECT_EQ(parent.findChildren<QLineEdit*>().size(), 1);
    wnd.Detach();
}
