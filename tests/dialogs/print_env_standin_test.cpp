// The print environments dialog on environments of the stand-in TIFF driver: another environment
// than the one printed with is edited on a device of its own, and the sheet shows all four pages for
// a printer with ink slots. The screenshots of the dialog and of every page are for reviewers.
#include "dialogs/print_env_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "colormgmt/app_settings.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

// Edits environments whose driver can be loaded, so the sheet gets its full set of pages. SetUp
// points the program's global settings at a temporary file and creates two environments, "Office"
// as the one printed with and "Poster" as the one to edit. The dialog is given no device, edits
// "Poster" through a nested script, and the tests check that only "Poster" changed.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }

class PrintEnvStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        const std::string base = m_dir.file("profiles");
        std::filesystem::create_directories(base);
        CProfPathSettings::CreateProfileFolders(base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(base.c_str());
        // The device reads its dither libraries from the program's main settings.
        m_previousMain = IniFile.GetFileName();
        IniFile.SetFileName(m_main.GetFileName().c_str());
        m_main.PutString(IniJetdevLibs, "Stand-in", "JetTiff.dll");
        // The key must match the dither method stored in each environment below.
        m_main.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s1 t1");
        for (const char* name : {"Office", "Poster"}) {
            ASSERT_TRUE(m_usm.AddPrintEnv(name, "Stand-in", "Four inks on the stand-in TIFF driver"));
            CPrintEnv env(&m_usm, name);
            // The default slot setting brings up the ink slots page, making four pages instead of
            // three.
            env.PutString(PrEnv_SlotsSettingDefault, "h`1`2`3`0");
            env.PutString(PrEnv_OutputSequenceDefault, "0,1,2,3");
            env.PutString(PrEnv_Port, m_dir.file("out.tif").c_str());
            env.PutString(PrEnv_DitherMethod, "Diffusion");
        }
        // The same file is both the environments' port and a listed port, so the output page can
        // show it as selected.
        m_usm.PutString(IniPrinterPorts, m_dir.file("out.tif").c_str(), "");
        m_usm.PutString(US_PrintEnv, "Office");
    }
    void TearDown() override {
        AfxClearModalScripts();
        GetAppSettings().SetUserSettings(nullptr);
        IniFile.SetFileName(m_previousMain.c_str());
    }

    // m_dir comes first because both ini files lie in it, and m_usm follows m_main, whose address
    // it takes.
    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CString m_previousMain;
};

TEST_F(PrintEnvStandInTest, AnotherEnvironmentIsEditedOnATemporaryDeviceWithAllItsPages) {
    CPrintEnvDlg dlg(m_usm, nullptr);
    dlg.m_chosen = "Office";
    int pages = 0;
    AfxQueueModalScript([&](CWnd& w) {
        AfxQueueModalScript([&](CWnd& sheetWnd) {
            auto& sheet = static_cast<CPropertySheet&>(sheetWnd);
            // Only recorded here, as the sheet exists just while the script runs; the count is
            // checked after the dialog has closed.
            pages = sheet.GetPageCount();
            // The sheet opens on the quality page, so the limit field is found without changing
            // pages.
            sheet.GetActivePage()->SetDlgItemText(IDC_QUALITY_LIMIT, "220");
            sheet.PressButton(PSBTN_OK);
        });
        auto* combo = qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_ENVS_LIST));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText("Poster"));
        // Selecting in code does not emit activated, so it is emitted here to let the dialog take
        // "Poster" as its choice before Edit is clicked.
        emit combo->activated(combo->currentIndex());
        Click(w, IDC_ENVS_EDIT);
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(dlg.m_chosen, "Poster");
    EXPECT_EQ(CPrintEnv(&m_usm, "Poster").GetInt(PrEnv_ColorLimit), 220);
    // "Office" still reads 300, the default, so the edit did not reach the environment printed
    // with.
    EXPECT_EQ(CPrintEnv(&m_usm, "Office").GetInt(PrEnv_ColorLimit), 300);
    // No message at all means the device opened without the load error a missing driver causes.
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It also
// needs the environment variable below to name the output folder.
TEST_F(PrintEnvStandInTest, DISABLED_ScreenshotsOfTheDialogAndEveryPage) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    QDir().mkpath(folder);
    CPrintEnvDlg dlg(m_usm, nullptr);
    dlg.m_chosen = "Poster";
    AfxQueueModalScript([&](CWnd& w) {
        SettleWindows();
        EXPECT_TRUE(w.GetSafeHwnd()->grab().save(QDir(folder).filePath("print_environments.png")));
        AfxQueueModalScript([&](CWnd& sheetWnd) {
            auto& sheet = static_cast<CPropertySheet&>(sheetWnd);
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                SettleWindows();
                // Page indexes start at 0 and file names at 1, so four pages give page1 to page4.
                const QString name = QString("print_environment_page%1.png").arg(i + 1);
                EXPECT_TRUE(sheet.GetSafeHwnd()->grab().save(QDir(folder).filePath(name)));
            }
            // Cancel in the sheet and in the dialog leaves the environments as SetUp made them.
            sheet.PressButton(PSBTN_CANCEL);
        });
        Click(w, IDC_ENVS_EDIT);
        Click(w, IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
