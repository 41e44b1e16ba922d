// The options sheet on its own: rounding up to a unit's decimals, the media-size button, and the
// reviewers' screenshots of every page.
#include "dialogs/options_sheet.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "colormgmt/unit_table.h"
#include "dialogs/length_exchange.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/options_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"

namespace {

// Rounding is checked from a table of values, and the options sheet is run as a real modal dialog
// by a script that presses its controls. Run queues the script first and then opens the sheet on
// m_values, so the expectations inside the script see the open pages and those after it see what
// OK stored. Lengths are kept in 1/1800 inch and shown in the current unit, here centimetres with
// two decimals.
TEST(RoundUpToDecimals, IgnoresBinaryNoiseButNoRealRest) {
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {38495 * 2.54 / 1800, 2, 54.33},  // a maximum of 54.321 cm
        {1800 * 2.54 / 1800, 2, 2.54},
        {254.00000000000003, 0, 254},
        {0.1 + 0.2, 1, 0.3},
        {1.0001, 2, 1.01},
        {12.7014, 1, 12.8},
        {-2.549, 2, -2.54},
        {5, 3, 5},
    };
    // Rounding goes towards the larger number: 1.0001 becomes 1.01 and -2.549 becomes -2.54. A
    // rest that is only floating-point noise must not add a step, so 0.1 + 0.2 stays 0.3.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundUpToDecimals(c.value, c.decimals), c.rounded) << c.value;
    // The product may land a hair below 2.54, which must not drop it to 2.53.
    EXPECT_DOUBLE_EQ(RoundDownToDecimals(1800 * 2.54 / 1800, 2), 2.54);
    EXPECT_DOUBLE_EQ(RoundDownToDecimals(2.549, 2), 2.54);
}

class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        m_units.LoadFromText("mm=25.4,1,mm|cm=2.54,2,cm|inch=1,3,inch");
        // Index 1 is the centimetre entry, which gives the two decimals in the expected texts.
        m_units.SetCurrentUnit(1);
        m_values.display.units = &m_units;
        m_values.display.snapshotSize = 200;
        m_values.display.thumbnailSize = 50;
        m_values.display.snapshotCache = 1024;
        m_values.jobSize = {-1, -1, 900, 900, 1800, 18000, 1800, 36000, {}};
        m_values.printMarks[0] = 1;
        m_values.printLog = {TRUE, "/var/log/calderine/prints.log"};
        // Boxes with only an OK button are answered without an Expect, so the media-size test just
        // counts them.
        m_messages.AcknowledgeOkBoxes(true);
    }
    // A script left over from a sheet that never opened would otherwise run in the next test's
    // dialog.
    void TearDown() override { AfxClearModalScripts(); }
    BOOL Run(const std::function<void(COptionsSheet&)>& script) {
        // The cast holds only because the options sheet is the first modal window to open after
        // queueing. The script has to close the sheet, or RunOptionsSheet does not return.
        AfxQueueModalScript([script](CWnd& w) { script(static_cast<COptionsSheet&>(w)); });
        return RunOptionsSheet(m_values, nullptr);
    }

    // m_values.display points to m_units, so the units are declared first and outlive it.
    CUnitTable m_units;
    COptionsValues m_values;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

std::string Text(CWnd& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id))->text().toStdString(); }
bool Checked(CWnd& page, int id) { return qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->isChecked(); }

TEST_F(OptionsSheetTest, TheMediaSizeBecomesTheMaximumAndTheSize) {
    const struct {
        bool answers;
        int width, length;
        const char *shownWidth, *shownHeight;
        bool heightAuto;
        int storedWidth, storedHeight;
    } cases[] = {
        {true, 20000, 30000, "28.23", "42.34", false, 20000, 30000},
        {true, 20000, 0, "28.23", "0.00", true, 20000, -1},  // an endless medium: no maximum height
        {false, 0, 0, "25.40", "50.80", true, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // OK in the previous case stored its size in m_values. Going back to -1, the automatic
        // size, and a maximum of 18000 makes every case open with 18000 * 2.54 / 1800 = 25.40.
        m_values.jobSize.width = m_values.jobSize.height = -1;
        m_values.jobSize.maxWidth = 18000;
        m_values.jobSize.mediaSize = [&c](int& width, int& length) {
            width = c.width;
            length = c.length;
            return c.answers;
        };
        // The recorder keeps counting across the cases, so each case compares with the count at
        // its start.
        const size_t asked = m_messages.AskedCount();
        ASSERT_TRUE(Run([&](COptionsSheet& sheet) {
            CWnd& page = *sheet.GetPage(0);
            EXPECT_TRUE(page.GetDlgItemWidget(IDC_JOB_MEDIA_SIZE)->isVisibleTo(page.GetSafeHwnd()));
            EXPECT_EQ(Text(page, IDC_JOB_WIDTH), "25.40");
            EXPECT_FALSE(page.GetDlgItemWidget(IDC_JOB_WIDTH)->isEnabled());
            qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_JOB_MEDIA_SIZE))->click();
            EXPECT_EQ(Text(page, IDC_JOB_WIDTH), c.shownWidth);
            EXPECT_EQ(Text(page, IDC_JOB_HEIGHT), c.shownHeight);
            EXPECT_EQ(Checked(page, IDC_JOB_WIDTH_AUTO), !c.answers);
            EXPECT_EQ(Checked(page, IDC_JOB_HEIGHT_AUTO), c.heightAuto);
            sheet.PressButton(PSBTN_OK);
        }));
        // The stored width is the medium's own, not the shown text read back: 20000 is 28.222 cm,
        // shown as 28.23, which would convert to about 20005.
        EXPECT_EQ(m_values.jobSize.width, c.storedWidth);
        EXPECT_EQ(m_values.jobSize.height, c.storedHeight);
        EXPECT_EQ(m_messages.AskedCount(), asked + (c.answers ? 0 : 1));
        if (!c.answers) {
            EXPECT_EQ(m_messages.Asked().back().stringId, unsigned(IDS_NO_MEDIA_SIZE));
        }
    }
}

// The DISABLED_ prefix makes the test framework skip this unless disabled tests are asked for, and
// it needs the output folder in the environment.
TEST_F(OptionsSheetTest, DISABLED_ScreenshotsOfEveryPage) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    m_values.jobSize.mediaSize = [](int&, int&) { return false; };
    // 14173 is just under 20 cm, so the pictures show a chosen width instead of an automatic one.
    m_values.jobSize.width = 14173;
    Run([&](COptionsSheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            SettleWindows();
            const QString name = QString("options_sheet_page%1.png").arg(i + 1);
            EXPECT_TRUE(SaveWindowsShot({sheet.GetSafeHwnd()}, folder, name.toUtf8().constData()));
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

}  // namespace
