// The print environment sheet on a stand-in environment: it opens on the quality page, only the
// pages shown write, refused values keep the page, and the ink slots page decides the dither
// methods the quality page offers.
#include "dialogs/print_env_sheet.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "colormgmt/app_settings.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/ink_slots_ids.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the whole sheet through EditPrintEnvironment, which returns 1 after OK and 0 after Cancel,
// and then reads the environment to see what was written. The pages affect one another through the
// environment's settings: a choice of inks on the slots page switches the section the dither
// methods come from, and the quality page shows that section's methods when it is activated again.
// Values typed on a page are checked on OK, and a refused one keeps the sheet open.
QComboBox* Combo(CWnd& w, int id) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(id)); }
std::vector<std::string> Items(QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

class PrintEnvSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        const std::string base = m_dir.file("profiles");
        std::filesystem::create_directories(base);
        // Creates the folders the quality page lists its files from; the refusal test puts broken
        // files into the density and printer folders.
        CProfPathSettings::CreateProfileFolders(base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(base.c_str());
        // The combo box offers the key names, so the value can be anything here. Two sections with
        // different methods let a test see which one is in use.
        for (const char* method : {"Diffusion", "Ordered"}) m_main.PutString("DitherLibs", method, "x");
        for (const char* method : {"Diffusion LCM"}) m_main.PutString("DitherLibsLCM", method, "x");
        m_usm.PutString(Sec_PrintEnvironments, "Stand-in", "PrEnv1");
        m_env = std::make_unique<CPrintEnv>(&m_usm, "Stand-in");
        m_env->PutString(PrEnv_DriverLib, m_dir.file("none.so").c_str());
        m_env->PutString(PrEnv_FriendlyName, "Stand-in");
        // Stored as the second method on purpose: a page that ignored the stored value and chose
        // the first would show index 0.
        m_env->PutString(PrEnv_DitherMethod, "Ordered");
        m_env->PutString(PrEnv_Dpi, "360");
        m_handle.Open(m_env.get());
        ASSERT_NE(m_handle.GetDevice(), nullptr);
    }
    void TearDown() override {
        AfxClearModalScripts();
        // The handle was opened on the raw pointer in m_env, so it is closed while the environment
        // still exists.
        m_handle.Close();
        // Withdraws the global pointer to m_usm before that member is destroyed.
        GetAppSettings().SetUserSettings(nullptr);
    }
    int Run(const std::function<void(CPropertySheet&)>& script) {
        // The modal window here is the sheet itself, which makes the cast valid. The script is
        // copied into the queue and runs inside the call below.
        AfxQueueModalScript([script](CWnd& w) { script(static_cast<CPropertySheet&>(w)); });
        return EditPrintEnvironment(m_handle);
    }

    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    std::unique_ptr<CPrintEnv> m_env;
    CPrintDeviceHandle m_handle;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(PrintEnvSheetTest, OpensOnTheQualityPageAndOnlyShownPagesWrite) {
    const int result = Run([&](CPropertySheet& sheet) {
        // Pages count from 0, so the sheet opens on its second page, not its first.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetPageCount(), 3) << "no ink slots without a default setting";
        CWnd& page = *sheet.GetActivePage();
        EXPECT_EQ(Items(Combo(page, IDC_QUALITY_DITHER)), (std::vector<std::string>{"Diffusion", "Ordered"}));
        EXPECT_EQ(Combo(page, IDC_QUALITY_DITHER)->currentIndex(), 1);
        // No resolution list: the combo is disabled and shows the stored value.
        EXPECT_FALSE(Combo(page, IDC_QUALITY_DPI)->isEnabled());
        page.SetDlgItemText(IDC_QUALITY_LIMIT, "250");
        // Moves from "Ordered" to "Diffusion", so the value found after OK can only have come from
        // the page.
        Combo(page, IDC_QUALITY_DITHER)->setCurrentIndex(0);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_env->GetInt(PrEnv_ColorLimit), 250);
    EXPECT_EQ(m_env->GetString(PrEnv_DitherMethod), "Diffusion");
    EXPECT_EQ(m_env->GetString(PrEnv_Dpi), "360");
    // With no file chosen, density and profile read back as empty, not as the "(none)" text the
    // combo box shows.
    EXPECT_EQ(m_env->GetString(PrEnv_Density), "");
    EXPECT_EQ(m_env->GetString(PrEnv_ICCProfile), "");
    // The output page was never shown, so no port was demanded or written.
    EXPECT_EQ(m_env->GetString(PrEnv_Port), "");
}

TEST_F(PrintEnvSheetTest, RefusedValuesKeepThePageAndWriteNothing) {
    // Both files must exist before the sheet opens, so that the page finds them when it fills its
    // lists.
    std::ofstream(GetAppSettings().GetDensityFolder().str() + "/broken.dns") << "not a density file";
    std::ofstream(GetAppSettings().GetPrinterFolder().str() + "/broken.icm") << "not a profile";
    m_messages.ExpectText("100", IDOK);                       // the ink limit's range
    m_messages.ExpectText("broken.dns", IDOK);                // the density file's error
    m_messages.ExpectText("broken.icm", IDOK);                // the profile's error
    const int result = Run([&](CPropertySheet& sheet) {
        CWnd& page = *sheet.GetActivePage();
        page.SetDlgItemText(IDC_QUALITY_LIMIT, "500");
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        // Each round corrects the value just refused and breaks the next one. Otherwise the
        // earlier message would come again and the density check, then the profile check, would
        // not be reached.
        page.SetDlgItemText(IDC_QUALITY_LIMIT, "300");
        QComboBox* density = Combo(page, IDC_QUALITY_DENSITY);
        // The folder's only file follows "(none)", so index 1 is the broken file and index 0 takes
        // it back.
        ASSERT_EQ(Items(density), (std::vector<std::string>{"(none)", "broken.dns"}));
        density->setCurrentIndex(1);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        density->setCurrentIndex(0);
        QComboBox* profile = Combo(page, IDC_QUALITY_PROFILE);
        profile->setCurrentIndex(profile->findText("broken.icm"));
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_env->GetString(PrEnv_ColorLimit), "300") << "the default, never written";
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PrintEnvSheetTest, AnEmptyDitherListKeepsTheStoredMethod) {
    // A section without keys offers no methods. The combo box then has no current text, and OK
    // must not store that emptiness over "Ordered".
    m_env->PutString(PrEnv_DitherList, "NoSuchSection");
    Run([&](CPropertySheet& sheet) {
        EXPECT_EQ(Combo(*sheet.GetActivePage(), IDC_QUALITY_DITHER)->count(), 0);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_env->GetString(PrEnv_DitherMethod), "Ordered");
}

TEST_F(PrintEnvSheetTest, InksChosenOnTheSlotsPageChangeTheOfferedDitherMethods) {
    // A default slot setting is what adds the fourth page. The stored setting differs from it only
    // in the last field, 99 instead of 8, which belongs to the fifth slot.
    m_env->PutString(PrEnv_SlotsSettingDefault, "h`1`2`3`0`8");
    m_env->PutString(PrEnv_SlotsSetting, "h`1`2`3`0`99");
    m_env->PutString(PrEnv_OutputSequenceDefault, "0,1,2,3,8");
    const int result = Run([&](CPropertySheet& sheet) {
        ASSERT_EQ(sheet.GetPageCount(), 4);
        ASSERT_TRUE(sheet.SetActivePage(3));
        // The slot combo boxes have consecutive ids, so an offset of 4 is the fifth slot. Choosing
        // index 8 there turns the final 99 into 8.
        QComboBox* slot = Combo(*sheet.GetActivePage(), IDC_INK_SLOT_COMBO1 + 4);
        slot->setCurrentIndex(8);  // light magenta
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // choice would.
        emit slot->activated(8);
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(Items(Combo(*sheet.GetActivePage(), IDC_QUALITY_DITHER)), (std::vector<std::string>{"Diffusion LCM"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, 1);
    // "Ordered" is not among the methods now offered, so it is replaced by the only one that is.
    EXPECT_EQ(m_env->GetString(PrEnv_DitherMethod), "Diffusion LCM");
    // The section is stored with the method, so the next opening offers the same list.
    EXPECT_EQ(m_env->GetString(PrEnv_DitherList), "DitherLibsLCM");
    EXPECT_EQ(m_env->GetString(PrEnv_SlotsSetting), "h`1`2`3`0`8");
}

}  // namespace
