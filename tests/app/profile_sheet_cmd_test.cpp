// The colour profiles command with the real sheet: after OK the user settings file names the chosen
// profiles and holds both use-embedded flags, and the printer profile goes to the device with its path.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include <filesystem>

#include "colormgmt/app_settings.h"
#include "dialogs/profile_sheet.h"
#include "dialogs/settings_dialogs.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/app_commands_ids.h"
#include "resources/qvui7/profile_sheet_ids.h"
#include "tests/app/app_cmd_fakes.h"
#include "tests/app/orva_fixture.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Starts the application with the real profile sheet wired into the settings dialogs, and puts the
// previous dialogs back afterwards, because they are shared by the whole process.
class ProfileSheetCmdTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        m_previous = GetSettingsDialogs();
        CSettingsDialogs dialogs;
        dialogs.runProfileSheet = &RunProfileSheet;
        SetSettingsDialogs(dialogs);
    }
    void TearDown() override {
        // A test that stops before the sheet opens leaves its script queued; clearing it keeps the
        // script from running on a dialog of a later test.
        AfxClearModalScripts();
        SetSettingsDialogs(m_previous);
        OrvaAppTest::TearDown();
    }
    std::string Folder(const char* name) const { return m_base.path().string() + "/" + name; }

    TempDir m_base;
    std::vector<std::string> m_log;

private:
    CSettingsDialogs m_previous;
};

TEST_F(ProfileSheetCmdTest, OkStoresTheFourProfilesAndBothFlags) {
    // The flags start at 1 and 0, the opposite of what is expected at the end, so each click has
    // to flip its flag and an untouched value can't pass. InputRgb is never picked and has to come
    // through the OK unchanged.
    WriteUser("[User]\nPrintEnvironment=Proofer\n[ColorProfiles]\nBasePath=" + m_base.path().string() +
              "\nMonitor=desk.icm\nInputRgb=camera.icm\nUseEmbeddedRgb=1\nUseEmbeddedCmyk=0\n");
    ASSERT_TRUE(CProfPathSettings::CreateProfileFolders(m_base.path().c_str()));
    WriteCmykPrinterProfile(Folder("Printer") + "/matt.icm");
    WriteSrgbProfile(Folder("Monitor") + "/desk.icm");
    WriteSrgbProfile(Folder("Monitor") + "/office.icm");
    WriteSrgbProfile(Folder("InputRgb") + "/camera.icm");
    WriteCmykPrinterProfile(Folder("InputCmyk") + "/coated.icm");
    ASSERT_TRUE(Start());
    auto fake = std::make_unique<CRecordingCmdDevice>(m_log);
    fake->printerProfile = (Folder("Printer") + "/matt.icm").c_str();
    app->SetCmdDevice(std::move(fake));
    // The script is queued before the command is sent because the sheet is modal: OnCmdMsg does
    // not return until the sheet closes, so the clicks have to come from within it.
    AfxQueueModalScript([&](CWnd& w) {
        auto& sheet = static_cast<CProfileSheet&>(w);
        const auto pick = [&](int page, const char* name) {
            sheet.SetActivePage(page);
            auto* combo = qobject_cast<QComboBox*>(sheet.GetPage(page)->GetDlgItemWidget(IDC_PROFILE_LIST));
            combo->setCurrentIndex(combo->findText(name));
            // Qt sends activated for a choice made by the user but not for setCurrentIndex, so the
            // signal is emitted by hand to make the page notice the choice.
            emit combo->activated(combo->currentIndex());
        };
        pick(1, "office.icm");
        sheet.SetActivePage(2);
        qobject_cast<QAbstractButton*>(sheet.GetPage(2)->GetDlgItemWidget(IDC_PROFILE_EMBEDDED))->click();
        pick(3, "coated.icm");
        qobject_cast<QAbstractButton*>(sheet.GetPage(3)->GetDlgItemWidget(IDC_PROFILE_EMBEDDED))->click();
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_TRUE(app->OnCmdMsg(ID_PROFILE_SETTINGS, CN_COMMAND, nullptr, nullptr));
    // An empty queue proves that the sheet really opened and took the script.
    EXPECT_FALSE(AfxHasModalScript());
    // The whole log is compared, so a second message to the device would fail too. The device gets
    // the full path, while the settings entries below hold bare file names.
    EXPECT_EQ(m_log, (std::vector<std::string>{"profile " + Folder("Printer") + "/matt.icm"}));
    EXPECT_EQ(UserEntry("ColorProfiles", "Monitor"), "office.icm");
    EXPECT_EQ(UserEntry("ColorProfiles", "InputRgb"), "camera.icm");
    EXPECT_EQ(UserEntry("ColorProfiles", "InputCmyk"), "coated.icm");
    EXPECT_EQ(UserEntry("ColorProfiles", "UseEmbeddedRgb"), "0");
    EXPECT_EQ(UserEntry("ColorProfiles", "UseEmbeddedCmyk"), "1");
}

}  // namespace
