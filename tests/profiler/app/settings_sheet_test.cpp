// The settings command: its four pages in order, Cancel that writes nothing, OK that writes every
// entry again (and makes the monitor link anew), densities and the instrument's parts stored, and
// the base folder chosen through the folder choice.
#include "profiler/app/settings_sheet.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/base/paths.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/win_messages.h"
#include "profiler/app/folder_pick_dlg.h"
#include "profiler/app/main_frame.h"
#include "profiler/app/profiler_settings.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/main_frame_ids.h"
#include "resources/huel7/settings_ids.h"
#include "tests/profiler/app/profiler_app_fixture.h"

#include <lcms2.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace {

// Binary mode keeps the bytes as they are on disk, so two readings compare exactly. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failed assertion here leaves only this helper; the calling test goes on and meets the lack of
// the file in its own checks.
void WriteSrgb(const std::string& path) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
}

}  // namespace

class SettingsSheetTest : public ProfilerAppTest {
protected:
    void SetUp() override {
        ProfilerAppTest::SetUp();
        // The entries have to be on disk before Start. Monitor names a profile file that does not
        // exist yet, so each test begins without a monitor link and may supply the file itself.
        WriteUser("[ColorProfiles]\nBasePath=" + ConfigPath("Profiles") +
                  "\nMonitor=screen.icm\n[Colorimeter]\nPort=sim\nId=1001\n");
        ASSERT_TRUE(Start());
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        settings = app->GetSettings();
        ASSERT_TRUE(frame && settings);
    }
    // Runs the settings command; script works the sheet and ends it.
    void RunSettings(std::function<void(CSettingsSheet&)> script) {
        // The script is queued before the command is sent, because the sheet runs modally inside
        // SendMessage. A script that pressed neither OK nor Cancel would leave the sheet open.
        AfxQueueModalScript([script](CWnd& modal) {
            auto* sheet = dynamic_cast<CSettingsSheet*>(&modal);
            ASSERT_NE(sheet, nullptr);
            script(*sheet);
        });
        frame->SendMessage(WM_COMMAND, ID_HUEL7_SETTINGS, 0);
        PumpEvents();
    }
    std::string Files() const { return ReadAll(ConfigPath("Orva.ini")) + "\n--\n" + ReadAll(ConfigPath("QvUser.ini")); }
    // Brings the points page to the front before it looks the slider up, so a script that needs
    // another page afterwards has to activate that page itself.
    static CSliderCtrl* Slider(CSettingsSheet& sheet, int id) {
        sheet.SetActivePage(&sheet.m_points);
        return sheet.m_points.GetDlgItemAs<CSliderCtrl>(id);
    }

    // Both pointers are borrowed from the running application: SetUp fills them and nothing here
    // deletes them.
    CMainFrame* frame = nullptr;
    CProfilerSettings* settings = nullptr;
};

TEST_F(SettingsSheetTest, CancelLeavesBothFilesAsTheyWere) {
    // Taken after Start, so anything the start itself writes is already part of the comparison.
    const std::string before = Files();
    RunSettings([](CSettingsSheet& sheet) {
        ASSERT_EQ(sheet.GetPageCount(), 4);
        EXPECT_EQ(sheet.GetPage(0), &sheet.m_profiles);
        EXPECT_EQ(sheet.GetPage(1), &sheet.m_xrite);
        EXPECT_EQ(sheet.GetPage(2), &sheet.m_points);
        EXPECT_EQ(sheet.GetPage(3), &sheet.m_paths);
        Slider(sheet, IDC_SET_PRINTER_POINTS)->SetPos(3);
        // Leaving the changed page before Cancel shows that a page change does not store the
        // slider's 3 either.
        sheet.SetActivePage(&sheet.m_xrite);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(settings->GetPrinterPoints(), 1);
}

TEST_F(SettingsSheetTest, OkWithoutAChangeWritesEveryEntryAgainAndMakesTheMonitorLink) {
    // The monitor profile arrives after the start, and the files lose their entries behind the
    // settings' back.
    WriteSrgb(BuildFileName(settings->GetMonitorFolder().c_str(), "screen.icm").str());
    // Writing the file does not make the link by itself; it stays null until OK is pressed below.
    EXPECT_EQ(settings->GetMonitorColorLink(), nullptr);
    CIniFile& user = *app->GetUserSettings();
    const _INIENTRY* entries[] = {&IniCpMonitor, &IniCpBasePath, &IniColorimeterPort, &IniColorimeterID,
                                  &IniPointsPrinter, &IniPointsMonitor, &IniPointsScanner};
    // Only the file entries are spoiled, while the settings object keeps its values in memory. The
    // right values can therefore return only if OK writes all seven entries, changed or not.
    for (const _INIENTRY* e : entries) user.PutString(*e, "stale");
    RunSettings([](CSettingsSheet& sheet) {
        // Every page shown once, then OK.
        for (int i = 0; i < 4; ++i) sheet.SetActivePage(i);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(user.GetString(IniCpMonitor), "screen.icm");
    EXPECT_EQ(user.GetString(IniCpBasePath), ConfigPath("Profiles").c_str());
    EXPECT_EQ(user.GetString(IniColorimeterPort), "sim");
    EXPECT_EQ(user.GetInt(IniColorimeterID), 1001);
    // SetUp writes no densities, so 1 is the value the settings hold when the entries are absent.
    for (const _INIENTRY* e : {&IniPointsPrinter, &IniPointsMonitor, &IniPointsScanner}) EXPECT_EQ(user.GetInt(*e), 1);
    EXPECT_NE(settings->GetMonitorColorLink(), nullptr);
}

TEST_F(SettingsSheetTest, OkStoresTheDensitiesAndTheInstrumentsParts) {
    RunSettings([](CSettingsSheet& sheet) {
        CSliderCtrl* printer = Slider(sheet, IDC_SET_PRINTER_POINTS);
        EXPECT_EQ(printer->GetPos(), 1);
        printer->SetPos(3);
        // The monitor slider is left alone on purpose: its density must still be 1 after OK, next
        // to the printer's 3 and the scanner's 2.
        Slider(sheet, IDC_SET_SCANNER_POINTS)->SetPos(2);
        sheet.SetActivePage(&sheet.m_xrite);
        // The port was "sim" at the start. With the simulated box cleared, the device typed on the
        // next line is what gets stored.
        sheet.m_xrite.CheckDlgButton(IDC_XRITE_SIMULATED, 0);
        sheet.m_xrite.SetDlgItemText(IDC_XRITE_DEVICE, "/dev/ttyUSB0");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(settings->GetPrinterPoints(), 3);
    EXPECT_EQ(settings->GetScannerPoints(), 2);
    EXPECT_EQ(settings->GetMonitorPoints(), 1);
    // Density 3 gives the high to-CMYK size.
    EXPECT_EQ(settings->GetToCmykSize(), IniFile.GetInt(IniClpToCmykHi));
    // The page joins its parts into one port string: the device typed above, a colon, then the
    // line parameters, which the script never touched. The instrument's id also comes through
    // unchanged.
    EXPECT_EQ(settings->GetColorimeterPort(), "/dev/ttyUSB0:9600,N,8,1");
    EXPECT_EQ(settings->GetColorimeterId(), 1001);
}

TEST_F(SettingsSheetTest, BrowseTakesAFolderWhoseProfileFoldersCanBeMade) {
    auto service = std::make_unique<CScriptedDialogService>();
    // The plain pointer is taken before the service is moved away, because the answers are added
    // after the handover. It must not be used once the service is replaced near the end.
    CScriptedDialogService* folders = service.get();
    AfxSetDialogService(std::move(service));
    const std::string chosen = ConfigPath("Elsewhere");
    std::filesystem::create_directories(chosen);
    const std::string blocked = ConfigPath("blocked");
    // The temporary stream closes at the end of the statement and leaves an ordinary file under
    // that name, so no profile folders can be created beneath it.
    std::ofstream(blocked) << "a file, not a folder";
    // Answers are used up in order, one for each OnBrowse call. This one ends in a slash, and the
    // path kept later has none.
    folders->AnswerFolder((chosen + "/").c_str());
    folders->AnswerFolder(blocked.c_str());
    WriteSrgb(BuildFileName(settings->GetMonitorFolder().c_str(), "screen.icm").str());
    // A copy of the base from before the change, needed because OK replaces the one in the
    // settings.
    const CString oldBase = settings->GetBasePath();
    const size_t asked = messages.AskedCount();
    CString afterGood, afterBlocked, shownBase;
    RunSettings([&](CSettingsSheet& sheet) {
        sheet.SetActivePage(&sheet.m_paths);
        sheet.m_paths.OnBrowse();
        afterGood = sheet.m_paths.m_basePath;
        sheet.m_paths.GetDlgItemText(IDC_SET_BASE_PATH, shownBase);
        sheet.m_paths.OnBrowse();
        afterBlocked = sheet.m_paths.m_basePath;
        sheet.PressButton(PSBTN_OK);
    });
    AfxSetDialogService(nullptr);
    EXPECT_EQ(afterGood, chosen.c_str());
    EXPECT_FALSE(shownBase.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(chosen + "/Printer"));
    // The second choice was refused, so the page still holds the first folder, and that is the one
    // OK stores.
    EXPECT_EQ(afterBlocked, chosen.c_str());
    EXPECT_EQ(settings->GetBasePath(), chosen.c_str());
    // The profiles set in the same pass stay in the folders of the old base.
    EXPECT_EQ(settings->GetMonitorProfilePath(), BuildFileName(BuildFileName(oldBase.c_str(), "Monitor").c_str(), "screen.icm"));
    // A refused folder is refused without a word.
    EXPECT_EQ(messages.AskedCount(), asked);
}

// Trailing slashes are cut, but never the last one of a root: "/data/profiles/" loses its slash,
// "//" shrinks to "/", and "/" stays instead of becoming an empty path.
TEST(FolderPickDlg, TheRootStaysARoot) {
    struct Case {
        const char* chosen;
        const char* kept;
    } cases[] = {{"/", "/"}, {"//", "/"}, {"/data/profiles/", "/data/profiles"}, {"/data", "/data"}};
    for (const Case& c : cases) EXPECT_EQ(CFolderPickDlg::Normalised(c.chosen), c.kept) << c.chosen;
}
