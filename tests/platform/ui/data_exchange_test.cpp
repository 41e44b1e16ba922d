// Data exchange in both directions through a modal dialog run by a script, with the framework's
// failure behaviour: the value is stored before its check, the prompt is the framework's, the
// failing control gets the focus and the dialog stays open.
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/qt_text.h"
#include "resources/common/framework_ids.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(100) {}
    CString name = "Poster";
    int percent = 42;
    double factor = 1.25;
    int sharpen = 1;
    // A radio value is the index in the group that starts at 1041, so 2 means button 1043 and 0
    // means 1041.
    int choice = 2;
    int listIndex = 1;
    // Not an entry itself: the load looks for an entry that begins with this text.
    CString editCombo = "ban";
    int slider = 30;
    CListBox boundList;

    BOOL OnInitDialog() override {
        // The entries and the spin range are set before the base call, because that call loads the
        // members into the controls. With an empty list, "ban" would find nothing to select.
        CComboBox* c = GetDlgItemAs<CComboBox>(1072);
        for (const char* s : {"apple", "banana", "Bandana"}) c->AddString(s);
        GetDlgItemAs<CSpinButtonCtrl>(1101)->SetRange32(0, 100);
        return CDialog::OnInitDialog();
    }

protected:
    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK. On saving, the first failure ends the exchange, so members listed after it keep their
    // old values.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 1031, name);
        DDX_Text(pDX, 1169, percent);
        // Each range check must directly follow the transfer of its own value, since a failure
        // goes to the control exchanged last.
        DDV_MinMaxInt(pDX, percent, 0, 100);
        DDX_Text(pDX, 1033, factor);
        DDV_MinMaxDouble(pDX, factor, 0.5, 2.0);
        DDX_Check(pDX, 1051, sharpen);
        DDX_Radio(pDX, 1041, choice);
        DDX_CBIndex(pDX, 1071, listIndex);
        DDX_CBString(pDX, 1072, editCombo);
        DDX_Slider(pDX, 1026, slider);
        DDX_Control(pDX, 1061, boundList);
    }
};

class DataExchangeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Controls of this window class are made as plain labels. The registration outlives the
        // dialog, so TearDown takes it back.
        RegisterControlClass("CalderineTestClass", [](const CDlgItemTemplate&, QWidget* parent) {
            return static_cast<QWidget*>(new QLabel(parent));
        });
    }
    void TearDown() override {
        UnregisterControlClass("CalderineTestClass");
        UiTest::TearDown();
    }
};

CString Text(CWnd& dlg, int id) {
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
}

// Calls the command handler directly with the click code, so the exchange and its prompts are
// finished when this returns.
void Press(CWnd& dlg, int id) { dlg.OnCommand(MAKEWPARAM(unsigned(id), BN_CLICKED), 0); }

}  // namespace

TEST_F(DataExchangeTest, LoadsControlsAndSavesThemBackOnOK) {
    CExchangeDlg dlg;
    // The script is queued before DoModal and runs inside it, so its references to locals stay
    // valid.
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(Text(w, 1031), "Poster");
        EXPECT_EQ(Text(w, 1169), "42");
        EXPECT_EQ(Text(w, 1033), "1.25");
        EXPECT_EQ(w.IsDlgButtonChecked(1051), BST_CHECKED);
        EXPECT_EQ(w.GetCheckedRadioButton(1041, 1043), 1043);
        EXPECT_EQ(Text(w, 1071), "beta");
        EXPECT_EQ(Text(w, 1072), "banana");  // the first entry with that prefix, ignoring case
        EXPECT_EQ(w.GetDlgItemAs<CSliderCtrl>(1026)->GetPos(), 30);
        EXPECT_EQ(dlg.boundList.GetSafeHwnd(), w.GetDlgItemWidget(1061));

        w.SetDlgItemText(1031, "Banner");
        // The blanks around the number are skipped, and the member becomes 7.
        w.SetDlgItemText(1169, " 7 ");
        w.SetDlgItemText(1033, "0.5");
        w.CheckDlgButton(1051, BST_UNCHECKED);
        // A real click, so that the group itself clears button 1043.
        qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(1041))->click();
        w.GetDlgItemAs<CComboBox>(1071)->SetCurSel(2);
        // Text that matches no entry is saved as it was typed.
        w.SetDlgItemText(1072, "typed text");
        w.GetDlgItemAs<CSliderCtrl>(1026)->SetPos(80);
        Press(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_EQ(dlg.name, "Banner");
    EXPECT_EQ(dlg.percent, 7);
    EXPECT_EQ(dlg.factor, 0.5);
    EXPECT_EQ(dlg.sharpen, 0);
    EXPECT_EQ(dlg.choice, 0);
    EXPECT_EQ(dlg.listIndex, 2);
    EXPECT_EQ(dlg.editCombo, "typed text");
    EXPECT_EQ(dlg.slider, 80);
    // The bound list loses its window when the dialog closes, though the member object lives on.
    EXPECT_FALSE(dlg.boundList.GetSafeHwnd());
}

TEST_F(DataExchangeTest, RangeFailureKeepsTheDialogOpenAndFocusesTheControl) {
    CExchangeDlg dlg;
    AfxQueueModalScript([&](CWnd& w) {
        // One above the upper bound of 100.
        w.SetDlgItemText(1169, "101");
        Press(w, IDOK);
        std::vector<CMessageRequest> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please enter a whole number from 0 to 100.");
        EXPECT_EQ(boxes[0].stringId, UINT(AFX_IDP_PARSE_INT_RANGE));
        EXPECT_EQ(boxes[0].helpId, UINT(AFX_IDP_PARSE_INT_RANGE));
        // The mask keeps the icon bits of the box type and ignores which buttons it has.
        EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONEXCLAMATION));
        EXPECT_TRUE(w.IsWindowVisible());
        EXPECT_EQ(dlg.percent, 101);  // stored before the check
        EXPECT_EQ(w.GetSafeHwnd()->focusWidget(), w.GetDlgItemWidget(1169));
        // The refused text is selected, so that typing replaces it.
        EXPECT_EQ(qobject_cast<QLineEdit*>(w.GetDlgItemWidget(1169))->selectedText(), QString("101"));

        // A text that is no number at all, then a number out of range.
        w.SetDlgItemText(1169, "50");
        // The percent is good again, so the exchange gets past it to the factor. There the comma
        // is not a decimal point, and the parse prompt appears instead of the range prompt.
        w.SetDlgItemText(1033, "1,5");
        Press(w, IDOK);
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].stringId, UINT(AFX_IDP_PARSE_REAL));
        EXPECT_EQ(boxes[1].helpId, UINT(AFX_IDP_PARSE_REAL));
        EXPECT_EQ(w.GetSafeHwnd()->focusWidget(), w.GetDlgItemWidget(1033));
        w.SetDlgItemText(1033, "2.5");
        Press(w, IDOK);
        boxes = Boxes();
        // Boxes pile up over the whole script, so each new prompt is the last entry.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].text, "Please enter a number from 0.5 to 2.");
        EXPECT_EQ(dlg.factor, 2.5);

        // The bounds belong to the range: 2 passes the check from 0.5 to 2.0, and the dialog
        // closes.
        w.SetDlgItemText(1033, "2");
        Press(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(recorder.AskedCount(), 3u);
    EXPECT_EQ(dlg.percent, 50);
    EXPECT_EQ(dlg.factor, 2.0);
}

TEST_F(DataExchangeTest, IntegerEditsTakeTheirTypesWholeRange) {
    CExchangeDlg dlg;
    AfxQueueModalScript([&](CWnd& w) {
        // A negative number is an int; the range check then refuses it.
        w.SetDlgItemText(1169, "-5");
        Press(w, IDOK);
        EXPECT_EQ(dlg.percent, -5);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].stringId, UINT(AFX_IDP_PARSE_INT_RANGE));
        // Past the int range the text is no int at all.
        w.SetDlgItemText(1169, "2147483648");
        Press(w, IDOK);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].stringId, UINT(AFX_IDP_PARSE_INT));
        // The smallest int still parses and is stored; the range check from 0 to 100 then keeps
        // the dialog open.
        w.SetDlgItemText(1169, "-2147483648");
        Press(w, IDOK);
        EXPECT_EQ(dlg.percent, INT_MIN);
        w.SetDlgItemText(1169, "9");
        Press(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.percent, 9);
}

TEST_F(DataExchangeTest, CancelAndEscapeWriteNothing) {
    CExchangeDlg dlg;
    AfxQueueModalScript([&](CWnd& w) {
        w.SetDlgItemText(1031, "changed");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.GetSafeHwnd(), &esc);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.name, "Poster");

    // Enter runs the default button, which is OK here.
    AfxQueueModalScript([&](CWnd& w) {
        w.SetDlgItemText(1031, "entered");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.GetDlgItemWidget(1031), &enter);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "entered");
}

TEST_F(DataExchangeTest, NumbersInTheCLocale) {
    // Blanks around the number and a leading sign are allowed. A lone sign, trailing text, a blank
    // between digits and a number too large for long long are not.
    struct IntCase { const char* text; bool ok; long long value; } ints[] = {
        {"42", true, 42}, {"  -7\t", true, -7}, {"+3", true, 3}, {"", false, 0}, {"12a", false, 0},
        {"1 2", false, 0}, {"-", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const IntCase& c : ints) {
        long long v = 0;
        EXPECT_EQ(ParseDdxInt(c.text, v), c.ok) << c.text;
        // The value is checked on success only; what a refused text leaves in v is not part of the
        // test.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // "inf", "nan" and "0x10" are forms that strtod would take and an edit must refuse. "1e999" is
    // well formed but overflows a double.
    struct RealCase { const char* text; bool ok; double value; } reals[] = {
        {"1.5", true, 1.5}, {" .25 ", true, 0.25}, {"-2e3", true, -2000}, {"1,5", false, 0},
        {"inf", false, 0}, {"nan", false, 0}, {"1e999", false, 0}, {"0x10", false, 0},
    };
    for (const RealCase& c : reals) {
        double v = 0;
        EXPECT_EQ(ParseDdxDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // The text carries the digits needed and no rounding noise: 0.1 does not become
    // 0.1000000000000000055, and 1234567.125 is not cut to six digits.
    EXPECT_EQ(FormatDdxDouble(0.1), "0.1");
    EXPECT_EQ(FormatDdxDouble(1234567.125), "1234567.125");
    EXPECT_EQ(FormatDdxDouble(1e-20), "1e-20");
}

namespace {

// A modeless dialog that owns itself: Cancel destroys the window, and the object goes with it.
class CSelfOwnedDlg : public CExchangeDlg {
public:
    // The flag belongs to the caller and must outlive the dialog, which reports its own end
    // through it.
    explicit CSelfOwnedDlg(bool* gone) : m_gone(gone) {}
    // There is no modal loop to end here, so Cancel destroys the window directly, and that leads
    // to PostNcDestroy.
    void OnCancel() override { DestroyWindow(); }

protected:
    void PostNcDestroy() override {
        *m_gone = true;
        // Must stay the last statement: the flag is set through a member, and no member may be
        // touched after this.
        delete this;
    }

private:
    bool* m_gone;
};

}  // namespace

TEST_F(DataExchangeTest, ModelessDialogLivesOnAndDeletesItselfWhenClosed) {
    bool gone = false;
    // Created with new and not deleted by the test, because the object deletes itself in
    // PostNcDestroy.
    auto* dlg = new CSelfOwnedDlg(&gone);
    ASSERT_TRUE(dlg->Create(100));
    // The guarded pointer turns null when the widget goes, so the host can still be asked about
    // after dlg is gone.
    QPointer<QWidget> host = dlg->GetSafeHwnd();
    host->show();
    EXPECT_EQ(Text(*dlg, 1031), "Poster");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(host, &esc);
    // The object is already deleted when sendEvent returns, so dlg must not be used from here on.
    EXPECT_TRUE(gone);
    // The widget outlasts the dialog object for a moment: it is hidden at once, but its deletion
    // is deferred, since it is still handling the key event.
    EXPECT_TRUE(host->isHidden());
    // Deferred deletions wait for an event loop, and none runs here, so they are carried out by
    // hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.isNull());
}
