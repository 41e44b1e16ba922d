// Number fields and unit lists: what the operator types is read as exactly one number, whatever the
// process locale; a refused text keeps the value and says so; unit combos list the table in order.
#include "dialogs/number_fields.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "colormgmt/unit_table.h"
#include "platform/base/message_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/wnd.h"
#include "resources/common/framework_ids.h"
#include "tests/support/program_bundle.h"

namespace {

// The tests build a small window whose edit field is bound to a double, and move values across
// that binding in both directions. UpdateData(TRUE) turns the field's text into the value and
// UpdateData(FALSE) writes the value out as text, both by way of DoDataExchange. A message
// recorder stands in for the operator, so a refused text can be answered and counted. The last
// test calls the number and unit combo helpers directly.
constexpr int kEdit = 1001, kCombo = 1002, kOther = 1003;

// A window with one number field of two decimals.
class NumberWnd : public CWnd {
public:
    // Focus ends on the other field, so a later check can tell that a refused text moved it to
    // kEdit.
    NumberWnd() {
        m_widget.resize(200, 100);
        m_edit = new CtlLineEdit(&m_widget);
        SetCtrlId(m_edit, kEdit);
        auto* other = new CtlLineEdit(&m_widget);
        SetCtrlId(other, kOther);
        m_combo = new CtlComboBox(&m_widget);
        SetCtrlId(m_combo, kCombo);
        Attach(&m_widget);
        m_widget.show();
        other->setFocus();
    }
    // Detaching must happen here, because m_widget is destroyed before the base class destructor
    // runs.
    ~NumberWnd() override { Detach(); }

    void DoDataExchange(CDataExchange* pDX) override { DDX_Number(pDX, kEdit, value, 2); }

    QWidget m_widget;
    CtlLineEdit* m_edit;
    CtlComboBox* m_combo;
    double value = 0;
};

class NumberFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    CMessageRecorder recorder;
    // The scope holds on to the recorder, so it is declared after it and goes away first.
    CScopedMessageService scope{recorder};
    NumberWnd wnd;
};

TEST_F(NumberFieldsTest, ReadsOneNumberWithPointOrComma) {
    struct Case { const char* text; double value; } cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5}, {"  -3 ", -3}, {"+0.25", 0.25}, {"1e3", 1000},
    };
    for (const Case& c : cases) {
        wnd.m_edit->setText(c.text);
        ASSERT_TRUE(wnd.UpdateData(TRUE)) << c.text;
        EXPECT_DOUBLE_EQ(wnd.value, c.value) << c.text;
    }
    wnd.value = 1234.5;
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    EXPECT_EQ(wnd.m_edit->text(), "1234.50");
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(NumberFieldsTest, ATextThatIsNotExactlyOneNumberFailsAndKeepsTheValue) {
    for (const char* text : {"12 13", "12abc", "", "abc", "1,000.5", "1.2.3"}) {
        recorder.Expect(AFX_IDP_PARSE_REAL, IDOK);
        // The value is set anew for each text, so a parse that wrote a partial result, such as 12
        // from "12abc", would show.
        wnd.value = 7.25;
        wnd.m_edit->setText(text);
        EXPECT_FALSE(wnd.UpdateData(TRUE)) << text;
        EXPECT_EQ(wnd.value, 7.25) << text;
        EXPECT_EQ(wnd.m_widget.focusWidget(), wnd.m_edit) << text;
        // Moving the focus away again keeps the focus check of the next pass from succeeding on a
        // leftover.
        wnd.GetDlgItemWidget(kOther)->setFocus();
    }
    ASSERT_EQ(recorder.AskedCount(), 6u);
    const CMessageRequest asked = recorder.Asked().back();
    EXPECT_EQ(asked.Buttons(), MB_OK);
    EXPECT_EQ(asked.helpId, 0u);
}

TEST_F(NumberFieldsTest, AValueReadBackIsWhatWasShown) {
    wnd.value = 2.345;
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    const QString shown = wnd.m_edit->text();
    ASSERT_TRUE(wnd.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(wnd.value, shown.toDouble());
    // Two decimals cannot hold 2.345, so this inequality proves that the value came from the text
    // and was not simply left alone.
    EXPECT_NE(wnd.value, 2.345);
    // Shown again, the value does not drift.
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    EXPECT_EQ(wnd.m_edit->text(), shown);
}

TEST_F(NumberFieldsTest, SetWindowNumberAndFillUnitCombo) {
    // Rounded to two decimals, -0.004 is zero and must lose its sign: "0.00", not "-0.00".
    SetWindowNumber(wnd.GetDlgItem(kEdit), -0.004, 2);
    EXPECT_EQ(wnd.m_edit->text(), "0.00");
    SetWindowNumber(wnd.GetDlgItem(kEdit), 3.14159, 0);
    EXPECT_EQ(wnd.m_edit->text(), "3");

    CUnitTable table;
    table.AddUnit("mm", "Millimetres", 25.4, 1);
    table.AddUnit("cm", "Centimetres", 2.54, 2);
    table.AddUnit("in", "Inches", 1, 3);
    CComboBox* combo = wnd.GetDlgItemAs<CComboBox>(kCombo);
    // The 2 selects the third unit added, Inches, as rows count from 0.
    FillUnitCombo(combo, table, 2);
    ASSERT_EQ(combo->GetCount(), 3);
    CString text;
    combo->GetLBText(0, text);
    EXPECT_EQ(text, "Millimetres");
    combo->GetLBText(1, text);
    EXPECT_EQ(text, "Centimetres");
    EXPECT_EQ(combo->GetCurSel(), 2);
}

}  // namespace
