// The cutting-device entries on a test settings file, and the cutting page in a sheet of its own:
// which cutter a stored driver shows, which choices the page offers, what OK demands, and the shared
// port list changed at once.
#include "dialogs/cut_device_entries.h"
#include "dialogs/cutting_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/cutting_page_ids.h"
#include "resources/qvui7/port_dialogs_ids.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

// click() runs the connected handlers before it returns and does nothing on a disabled button. The
// id must name a button, because qobject_cast gives null for another kind of widget and the result
// is used at once.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QComboBox* Combo(CWnd& w, int id) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(id)); }

// The main settings file of the installation points at the test's own for the test's length.
class CutDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old name has to be read before the next line replaces it. IniFile outlives the test,
        // so TearDown puts this name back for whatever runs next in the process.
        m_oldMain = IniFile.GetFileName();
        IniFile.SetFileName(m_dir.file("Orva.ini").c_str());
        IniFile.PutString(IniCutDevices, "Plotter A", "knife1.drv");
        IniFile.PutString(IniCutDevices, "Plotter B", "knife2.drv");
        // Shares knife2.drv with "Plotter B", so going from a stored driver back to a cutter name
        // has a duplicate to resolve.
        IniFile.PutString(IniCutDevices, "Plotter B2", "knife2.drv");
    }
    void TearDown() override { IniFile.SetFileName(m_oldMain.c_str()); }

    // Declaration order matters here: m_usm takes its path from m_dir, and m_cutEnv takes the
    // address of m_usm, so each must be constructed after the one it uses.
    TempDir m_dir;
    CString m_oldMain;
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &IniFile};
    CCutEnv m_cutEnv{&m_usm, Sec_CutJob};
};

TEST_F(CutDeviceTest, TheStoredDriverNamesTheFirstCutterOfItsDriver) {
    struct Case {
        const char* driver;
        BOOL result;
        const char* name;  // after a start with "kept"
    };
    const Case cases[] = {
        {"knife2.drv", TRUE, "Plotter B"},  // two keys with one driver: the first in section order
        {"knife1.drv", TRUE, "Plotter A"},
        {"KNIFE1.DRV", FALSE, "kept"},      // exact comparison
        {"other.drv", FALSE, "kept"},       // no match leaves the name
        {"", TRUE, "kept"},                 // no driver leaves the name
    };
    // Written once, outside the loop: the port must come back even in the cases where the driver
    // lookup returns FALSE.
    m_cutEnv.PutString(CutEnv_Port, "/dev/ttyS1");
    for (const Case& c : cases) {
        m_cutEnv.PutString(CutEnv_DefaultCutDriver, c.driver);
        std::vector<CString> cutters;
        // A start value that is neither empty nor a cutter's name tells an untouched name apart
        // from a cleared one. With "other.drv", for example, the call returns FALSE and the name
        // must still be "kept".
        CString name = "kept", port;
        EXPECT_EQ(GetCutDevice(&m_cutEnv, cutters, name, port), c.result) << c.driver;
        EXPECT_EQ(name, c.name) << c.driver;
        EXPECT_EQ(port, "/dev/ttyS1") << "the port in every case";
        EXPECT_EQ(cutters, (std::vector<CString>{"Plotter A", "Plotter B", "Plotter B2"}));
    }
}

TEST_F(CutDeviceTest, SetCutDeviceStoresTheCuttersDriverAndThePort) {
    EXPECT_TRUE(SetCutDevice(&m_cutEnv, "Plotter B2", "/dev/null"));
    EXPECT_EQ(m_cutEnv.GetString(CutEnv_DefaultCutDriver), "knife2.drv");
    EXPECT_EQ(m_cutEnv.GetString(CutEnv_Port), "/dev/null");
    // An unknown cutter is not a failure: the call returns TRUE and replaces the knife2.drv stored
    // above with an empty driver. GetCutDevice reads such an entry as no driver and leaves its
    // caller's name alone.
    EXPECT_TRUE(SetCutDevice(&m_cutEnv, "Unknown", ""));
    EXPECT_EQ(m_cutEnv.GetString(CutEnv_DefaultCutDriver), "");
    EXPECT_EQ(m_cutEnv.GetString(CutEnv_Port), "");
}

TEST_F(CutDeviceTest, TheListsAreTheKeysOfTheSectionsTheEnvironmentNames) {
    // No entry of m_cutEnv names this section, so finding its keys shows that it is the fallback.
    // The colours below are read from "MyColors" because CutEnv_CutColorsList names it.
    m_usm.PutString("CutSettings", "Vinyl", "speed=20");
    m_usm.PutString("CutSettings", "Paper", "speed=40");
    m_usm.PutString("MyColors", "Red", "1");
    m_cutEnv.PutString(CutEnv_CutSettings, "Paper");
    m_cutEnv.PutString(CutEnv_CutColorsList, "MyColors");
    m_cutEnv.PutString(CutEnv_CutColor, "Red");
    // The leftover element shows that the list is replaced and not appended to.
    std::vector<CString> list{"stale"};
    CString current;
    EXPECT_TRUE(GetCutSettingsList(m_cutEnv, list, current));
    EXPECT_EQ(list, (std::vector<CString>{"Vinyl", "Paper"})) << "the default list section";
    EXPECT_EQ(current, "Paper");
    EXPECT_TRUE(GetCutColorsList(m_cutEnv, list, current));
    EXPECT_EQ(list, (std::vector<CString>{"Red"}));
    EXPECT_EQ(current, "Red");
    // With no section named, the colours come back as an empty list and still TRUE. The "Red" left
    // in the list by the call before must be gone.
    m_cutEnv.PutString(CutEnv_CutColorsList, "");
    EXPECT_TRUE(GetCutColorsList(m_cutEnv, list, current));
    EXPECT_TRUE(list.empty());
}

TEST_F(CutDeviceTest, AnyOfTheThreeCutModeKeysGivesTheEnvironmentCutModesOfItsOwn) {
    m_usm.PutString(Sec_PrintEnvironments, "Jet", "PrEnv1");
    CPrintEnv env(&m_usm, "Jet");
    EXPECT_FALSE(EnvHasCutModes(env));
    for (const char* key : {"CutBefore", "CutAfter", "CutLater"}) {
        env.GetSettings()->PutString(env.GetSectionName().c_str(), key, "Plotter A");
        EXPECT_TRUE(EnvHasCutModes(env)) << key;
        // Removing the key again leaves the next pass with its own key alone, so each of the three
        // is shown to be enough without the others.
        env.GetSettings()->DeleteKey(env.GetSectionName().c_str(), key);
    }
}

class CuttingPageTest : public CutDeviceTest {
protected:
    void SetUp() override {
        // The base must come first: it moves IniFile to the temporary folder and fills in the
        // cutters. A failed ASSERT below ends this function, and googletest then skips the test
        // body but still calls TearDown.
        CutDeviceTest::SetUp();
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        m_usm.PutString(Sec_PrintEnvironments, "Jet", "PrEnv1");
        // The order of writing is the order of the page's list, so index 0 is /dev/ttyS0 in the
        // tests below.
        for (const char* port : {"/dev/ttyS0", "/dev/ttyS1"}) m_usm.PutString(IniPrinterPorts, port, "");
        m_values.printEnvironment = "Jet";
        m_values.settings = &m_usm;
        m_values.cutterPresent = TRUE;
        m_values.cutters = {"Plotter A", "Plotter B"};
    }
    void TearDown() override {
        // Drops scripts that no dialog has used up, which could otherwise run in a dialog of a
        // later test.
        AfxClearModalScripts();
        CutDeviceTest::TearDown();
    }
    // Shows the page in a modal sheet and gives back the button that closed it. The script is
    // queued first because DoModal returns only once the sheet is closed, so the script itself has
    // to press OK or Cancel at its end. Capturing by reference works because page, sheet and
    // script live until DoModal returns.
    int Run(const std::function<void(CPropertySheet&, CCuttingPage&)>& script) {
        CCuttingPage page(m_values);
        CPropertySheet sheet(0u);
        sheet.AddPage(&page);
        AfxQueueModalScript([&](CWnd&) { script(sheet, page); });
        return int(sheet.DoModal());
    }
    static bool Enabled(CWnd& page, int id) { return page.GetDlgItemWidget(id)->isEnabled(); }

    COptionsValues::Cutting m_values;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(CuttingPageTest, WithCuttingOnOkDemandsACutterAndThenAPort) {
    m_values.forCutting = 1;
    // The order is part of the check. The first OK meets the cutter message, the second, with
    // "Plotter B" chosen, the port message, and the third closes the sheet. AskedCount of 2 below
    // shows that the third asked nothing.
    m_messages.Expect(IDS_NO_CUTTER, IDOK).Expect(IDS_NO_PORT, IDOK);
    const int result = Run([&](CPropertySheet& sheet, CCuttingPage& page) {
        EXPECT_TRUE(Enabled(page, IDC_CUT_CUTTER));
        EXPECT_TRUE(Enabled(page, IDC_CUT_PORT));
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        Combo(page, IDC_CUT_CUTTER)->setCurrentIndex(1);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        Combo(page, IDC_CUT_PORT)->setCurrentIndex(0);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_messages.AskedCount(), 2u);
    EXPECT_EQ(m_values.cutter, "Plotter B");
    EXPECT_EQ(m_values.port, "/dev/ttyS0");
}

// Cutters of the environment's own, or no plug-in: nothing to choose, so nothing is demanded.
TEST_F(CuttingPageTest, ChoicesTheOperatorCannotMakeAreNeitherOfferedNorDemanded) {
    struct Case {
        const char* name;
        const char* cutLater;
        BOOL plugIn;
        // A missing plug-in also disables the cutting check box, while cut modes in the
        // environment disable just the two lists.
        bool checkEnabled;
    };
    const Case cases[] = {{"CutLater set", "Plotter A", TRUE, true}, {"no plug-in", "", FALSE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in both passes, so the value of the first case does not reach the second.
        m_usm.PutString(CPrintEnv(&m_usm, "Jet").GetSectionName().c_str(), "CutLater", c.cutLater);
        m_values.cutterPresent = c.plugIn;
        m_values.forCutting = c.plugIn ? 1 : 0;
        // In the first case cutting is on with neither cutter nor port, the state that OK refuses
        // in the test above. Here OK must close the sheet without a message.
        m_values.cutter = m_values.port = "";
        const int result = Run([&](CPropertySheet& sheet, CCuttingPage& page) {
            EXPECT_FALSE(Enabled(page, IDC_CUT_CUTTER));
            EXPECT_FALSE(Enabled(page, IDC_CUT_PORT));
            EXPECT_EQ(Enabled(page, IDC_CUT_FOR_CUTTING), c.checkEnabled);
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(result, IDOK);
    }
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

TEST_F(CuttingPageTest, TheStoredCutterAndPortAreShownAndPortChangesSurviveCancel) {
    m_values.cutter = "Plotter B";
    m_values.port = "/dev/ttyS1";
    const int result = Run([&](CPropertySheet& sheet, CCuttingPage& page) {
        EXPECT_EQ(Combo(page, IDC_CUT_CUTTER)->currentText(), QString("Plotter B"));
        EXPECT_EQ(Combo(page, IDC_CUT_PORT)->currentText(), QString("/dev/ttyS1"));
        // Moves the page away from the stored "Plotter B", so the checks below can tell a kept
        // choice from one reloaded out of m_values.
        Combo(page, IDC_CUT_CUTTER)->setCurrentIndex(0);
        // A new port is chosen; the cutter chosen on the page stays.
        AfxQueueModalScript([](CWnd& dlg) {
            dlg.SetDlgItemText(IDC_PORT_NAME, "/dev/null");
            Click(dlg, IDOK);
        });
        // The click opens a modal dialog and does not return until that dialog closes, so the
        // script that fills it in has to be queued beforehand.
        Click(page, IDC_CUT_PORT_ADD);
        EXPECT_EQ(Combo(page, IDC_CUT_PORT)->currentText(), QString("/dev/null"));
        EXPECT_EQ(Combo(page, IDC_CUT_CUTTER)->currentText(), QString("Plotter A"));
        // Removing the chosen port chooses the one before it.
        AfxQueueModalScript([](CWnd& pick) {
            auto* list = qobject_cast<QListWidget*>(pick.GetDlgItemWidget(IDC_LIST_PICK));
            list->setCurrentItem(list->findItems("/dev/null", Qt::MatchExactly).front());
            Click(pick, IDOK);
        });
        Click(page, IDC_CUT_PORT_REMOVE);
        EXPECT_EQ(Combo(page, IDC_CUT_PORT)->currentText(), QString("/dev/ttyS1"));
        AfxQueueModalScript([](CWnd& pick) {
            auto* list = qobject_cast<QListWidget*>(pick.GetDlgItemWidget(IDC_LIST_PICK));
            // Removes a port that is not the chosen one, leaving /dev/ttyS1 as the last entry.
            list->setCurrentItem(list->findItems("/dev/ttyS0", Qt::MatchExactly).front());
            Click(pick, IDOK);
        });
        Click(page, IDC_CUT_PORT_REMOVE);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Adding and removing ports writes to the settings at once, so Cancel does not bring
    // /dev/ttyS0 back. The cutter is handed over on OK, so "Plotter A" from the page is dropped.
    EXPECT_EQ(m_usm.SectionKeys(IniPrinterPorts), (std::vector<CString>{"/dev/ttyS1"}));
    EXPECT_EQ(m_values.cutter, "Plotter B") << "Cancel keeps the values";
}

// The DISABLED_ prefix keeps this out of normal runs; it needs --gtest_also_run_disabled_tests and
// the folder in the environment variable.
TEST_F(CuttingPageTest, DISABLED_Screenshot) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    m_values.cutter = "Plotter B";
    m_values.port = "/dev/ttyS1";
    m_values.forCutting = 1;
    Run([&](CPropertySheet& sheet, CCuttingPage&) {
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({sheet.GetSafeHwnd()}, folder, "options_cutting_page.png"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

}  // namespace
