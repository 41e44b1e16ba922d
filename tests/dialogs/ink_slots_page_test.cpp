// The ink slots page in a sheet: the slots the default names, a refused assignment keeping the
// operator on the page, OK storing the entries, and light-ink percentages written at once by ink.
#include "dialogs/ink_slots_page.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/ink_slots_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives the sheet a second page to move to, which is what makes it ask the ink page whether it may
// be left. It borrows the same template because its content does not matter.
class OtherPage : public CPropertyPage {
public:
    OtherPage() : CPropertyPage(IDD_INK_SLOTS) {}
};

class InkSlotsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // The first field is a label and each field after it is one slot's ink code, so this
        // default gives six slots. Code 0 is black and 99 is an empty slot.
        m_env.PutString(PrEnv_SlotsSettingDefault, "h`1`2`3`0`7`8");
        m_env.PutString(PrEnv_OutputSequenceDefault, "0,1,2,3,7,8");
        m_env.PutString(PrEnv_SlotsSetting, "x`1`2`3`0`99`99");
    }
    void TearDown() override { AfxClearModalScripts(); }

    static QComboBox* Combo(CWnd& page, int slot) {
        // Controls are found by adding the slot, counted from 0, to the first id, so the ids of
        // the combos, and likewise of the percentage buttons, must stay consecutive.
        return qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_INK_SLOT_COMBO1 + slot));
    }
    static QWidget* Percent(CWnd& page, int slot) { return page.GetDlgItemWidget(IDC_INK_SLOT_PERCENT1 + slot); }
    // Picks an ink by its place in the offered list and tells the page, as the operator's choice does.
    static void Pick(CWnd& page, int slot, int index) {
        Combo(page, slot)->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so without this
        // line the page would not hear of the change.
        emit Combo(page, slot)->activated(index);
    }
    // The ink page is page 0 and the other is page 1. The script runs inside DoModal and must
    // press OK or Cancel, or the sheet would stay open; that button becomes the result.
    int RunSheet(const std::function<void(CPropertySheet&, CInkSlotsPage&)>& script) {
        OtherPage other;
        CInkSlotsPage page(m_env);
        CPropertySheet sheet(0u);
        sheet.AddPage(&page);
        sheet.AddPage(&other);
        AfxQueueModalScript([&](CWnd&) { script(sheet, page); });
        return int(sheet.DoModal());
    }

    // Members are built in this order and destroyed in reverse: the file needs the folder, the
    // environment needs the file, and the message scope must go before its recorder.
    TempDir m_dir;
    CIniFile m_ini{m_dir.file("QvUser.ini").c_str()};
    CDeviceEnv m_env{&m_ini, "Printer"};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(InkSlotsPageTest, ShowsTheSlotsOfTheDefaultAndStoresAnAcceptedChoiceOnOk) {
    const int result = RunSheet([&](CPropertySheet& sheet, CInkSlotsPage& page) {
        // Slots count from 0, so 5 is the sixth and last slot of the default and 6 is the first
        // combo left over.
        EXPECT_TRUE(page.GetDlgItemWidget(IDC_INK_SLOT_COMBO1 + 5)->isVisibleTo(page.GetSafeHwnd()));
        EXPECT_FALSE(page.GetDlgItemWidget(IDC_INK_SLOT_COMBO1 + 6)->isVisibleTo(page.GetSafeHwnd()));
        EXPECT_EQ(Combo(page, 0)->count(), 14);
        EXPECT_EQ(Combo(page, 0)->currentText(), QString("Cyan"));
        EXPECT_EQ(Combo(page, 4)->currentText(), QString("(empty)"));
        EXPECT_FALSE(Percent(page, 4)->isVisibleTo(page.GetSafeHwnd()));
        // Light magenta (offered at 8) in slot 5: its percentage button appears.
        Pick(page, 4, 8);
        EXPECT_TRUE(Percent(page, 4)->isVisibleTo(page.GetSafeHwnd()));
        // Light magenta twice: the page cannot be left.
        Pick(page, 5, 8);
        // The expected message and its answer must be in place before the page is left, because
        // the check runs inside SetActivePage.
        m_messages.Expect(IDS_INK_DUPLICATE, IDOK);
        EXPECT_FALSE(sheet.SetActivePage(1));
        // The first entry offered is "(empty)". It removes the duplicate, so OK is accepted and
        // the slot is stored as 99.
        Pick(page, 5, 0);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_env.GetString(PrEnv_SlotsSetting), "x`1`2`3`0`8`99");
    EXPECT_EQ(m_env.GetString(PrEnv_DitherList), "DitherLibsLCM");
    // The sequence names the slots by their default inks.
    EXPECT_EQ(m_env.GetString(PrEnv_OutputSequence), "0,1,2,3,7,99");
    // Nothing left over proves that the duplicate message was really shown.
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(InkSlotsPageTest, PercentagesAreWrittenAtOnceByInkAndSurviveCancel) {
    m_env.PutString(PrEnv_SlotsSetting, "x`1`2`3`0`7`99");
    const int result = RunSheet([&](CPropertySheet& sheet, CInkSlotsPage& page) {
        // This second script is for the dialog that the percentage button opens, so it must be
        // queued before the click.
        AfxQueueModalScript([](CWnd& percent) {
            percent.SetDlgItemText(1169, "40");
            percent.SetDlgItemText(1168, "60");
            qobject_cast<QAbstractButton*>(percent.GetDlgItemWidget(IDOK))->click();
        });
        qobject_cast<QAbstractButton*>(Percent(page, 4))->click();
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The index is the ink code, not the slot: slot 4 holds ink 7, so 40 and 60 are stored under 7
    // and would follow the ink to another slot.
    EXPECT_EQ(m_env.GetIndexedInt(PrEnv_MMT, 7), 40);
    EXPECT_EQ(m_env.GetIndexedInt(PrEnv_VMT, 7), 60);
    EXPECT_EQ(m_env.GetString(PrEnv_SlotsSetting), "x`1`2`3`0`7`99");
}

TEST_F(InkSlotsPageTest, WithoutBlackTheQuestionIsAskedOnceAndBlackGetsAChannel) {
    m_env.PutString(PrEnv_SlotsSetting, "x`1`2`3`99`99`99");
    // One answer is prepared although the page is checked twice, on leaving it and on OK. The
    // first Yes has to be remembered.
    m_messages.Expect(IDS_INK_NO_BLACK, IDYES);
    RunSheet([&](CPropertySheet& sheet, CInkSlotsPage& page) {
        EXPECT_TRUE(sheet.SetActivePage(1));
        // Three inks are loaded and the fourth channel is the virtual black.
        EXPECT_EQ(page.GetChannelCount(), 4);
        EXPECT_TRUE(sheet.SetActivePage(0));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_env.GetInt(PrEnv_NoBlack), 1);
    // Slots 0 to 2 are used, so the virtual black falls on slot 3, whose default ink is 0.
    // Therefore 0 stays in the sequence, while 7 and 8 of the empty slots become 99.
    EXPECT_EQ(m_env.GetString(PrEnv_OutputSequence), "0,1,2,3,99,99");
    EXPECT_EQ(m_messages.AskedCount(), 1u);
}

TEST_F(InkSlotsPageTest, LockedDeviceColoursLeaveOnlyThePercentages) {
    // The lock is set before the sheet is built, so the page finds it when it sets up its
    // controls.
    m_env.PutInt(PrEnv_NoDeviceColorManip, 1);
    RunSheet([&](CPropertySheet& sheet, CInkSlotsPage& page) {
        EXPECT_FALSE(Combo(page, 0)->isEnabled());
        EXPECT_FALSE(page.GetDlgItemWidget(IDC_INK_SLOT_DEFAULTS)->isEnabled());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

}  // namespace
