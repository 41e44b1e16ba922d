// The colour profile sheet over a temporary profile folder with lcms2-made profiles: the choices and
// flags come back after OK, a profile of the wrong kind is refused at OK and at import without
// touching the folder, none on the printer page is questioned, import renames to ".icm", and delete
// moves the chosen file to the trash.
#include "dialogs/profile_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QThread>
#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "colormgmt/app_settings.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/device_env.h"
#include "platform/base/res_chain.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "resources/qvui7/profile_sheet_ids.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Does nothing on a disabled button, and toggles one that can be checked. A handler that opens a
// box or file dialog does so inside this call, so its answers must be queued beforehand.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QComboBox* Combo(CWnd& w) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_PROFILE_LIST)); }
std::string Chosen(CWnd& w) { return Combo(w)->currentText().toStdString(); }
// As the operator picks an entry.
void Pick(CWnd& w, int index) {
    // Setting the index does not emit activated in Qt, so the page's handler for an operator's
    // choice is reached only through the emit that follows.
    Combo(w)->setCurrentIndex(index);
    emit Combo(w)->activated(index);
}
// The whole entry text must match. An absent name gives index -1, which leaves nothing selected.
void Choose(CWnd& w, const char* text) { Pick(w, Combo(w)->findText(text)); }
std::string Description(CWnd& w) {
    CString text;
    w.GetDlgItem(IDC_PROFILE_TEXT)->GetWindowText(text);
    return text.str();
}
bool DeleteEnabled(CWnd& w) { return w.GetDlgItemWidget(IDC_PROFILE_DELETE)->isEnabled(); }
// Reads in binary so that profiles compare byte for byte. A file that cannot be opened yields an
// empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drives the real modal sheet: a test queues its script, message boxes are answered by m_messages
// and file dialogs by m_files. The values in m_values go in and come back through the same object.
class ProfileSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        fs::create_directories(m_base);
        CProfPathSettings::CreateProfileFolders(m_base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(m_base.c_str());
        // Printer and InputCmyk get one profile each, Monitor and InputRgb two. Several tests
        // count list entries or files, so an added profile changes their numbers. The CMYK
        // press.icm among the monitor profiles is the wrong kind on purpose.
        WriteCmykPrinterProfile(Folder("Printer") + "/matt.icm");
        WriteSrgbProfile(Folder("Monitor") + "/desk.icm");
        WriteCmykPrinterProfile(Folder("Monitor") + "/press.icm");
        WriteSrgbProfile(Folder("InputRgb") + "/camera.icm");
        WriteSrgbProfile(Folder("InputRgb") + "/scanner.icm");
        WriteCmykPrinterProfile(Folder("InputCmyk") + "/coated.icm");
        fs::create_directories(m_source);
        // An unset variable is remembered as an empty string, and TearDown then unsets it. The
        // value is copied because setenv may invalidate the pointer from getenv.
        m_oldDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        // Keeps the user's own data folder out of the tests: imports start in its color/icc
        // subfolder, and the desktop trash convention places the home trash under the same
        // variable.
        setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
        fs::create_directories(m_dir.file("data/color/icc"));
        m_messages.AcknowledgeOkBoxes(true);
        auto service = std::make_unique<CScriptedDialogService>();
        // Taken before the move empties the unique_ptr. The service belongs to the program from
        // then on, and the pointer is used only until TearDown.
        m_files = service.get();
        AfxSetDialogService(std::move(service));
        // Four inks, matching the four channels of the CMYK profile used for the printer.
        m_values.inkCount = 4;
        m_values.printerProfile = Folder("Printer") + "/matt.icm";
        m_values.monitorProfile = Folder("Monitor") + "/desk.icm";
        m_values.inputRgbProfile = Folder("InputRgb") + "/camera.icm";
        m_values.inputCmykProfile = Folder("InputCmyk") + "/coated.icm";
    }
    void TearDown() override {
        // A script that was queued but never run would otherwise meet the first modal window of
        // the next test.
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        GetAppSettings().SetUserSettings(nullptr);
        if (m_oldDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
    }
    std::string Folder(const char* name) const { return m_base + "/" + name; }
    BOOL Run(const std::function<void(CProfileSheet&)>& script) {
        // Queued first, because RunProfileSheet does not return until the sheet is closed; the
        // script runs inside that call. The cast is unchecked and relies on the sheet being the
        // next modal window. Each script in this file ends by pressing OK or Cancel.
        AfxQueueModalScript([script](CWnd& w) { script(static_cast<CProfileSheet&>(w)); });
        return RunProfileSheet(m_values, nullptr);
    }
    // The page shown, by its place in the sheet.
    static CWnd& Show(CProfileSheet& sheet, int index) {
        // Activated before it is handed out, since an MFC property page gets its window and
        // controls when first shown. The places are 0 printer, 1 monitor, 2 RGB input and 3 CMYK
        // input.
        sheet.SetActivePage(index);
        return *sheet.GetPage(index);
    }

    // The folder is declared first because the paths and settings files are initialised from it;
    // it is therefore also destroyed last.
    TempDir m_dir;
    std::string m_base = m_dir.file("profiles");
    std::string m_source = m_dir.file("system");
    std::string m_oldDataHome;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CScriptedDialogService* m_files = nullptr;
    CProfileSheetValues m_values;
};

TEST_F(ProfileSheetTest, OkReturnsTheFourChoicesAndBothFlags) {
    const BOOL ok = Run([&](CProfileSheet& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 4);
        // The monitor page, place 1, is not opened in this script. Its value still has to come
        // back unchanged after OK.
        CWnd& printer = Show(sheet, 0);
        EXPECT_EQ(Chosen(printer), "matt.icm");
        EXPECT_EQ(Description(printer), "Test CMYK printer");
        EXPECT_EQ(Combo(printer)->count(), 2);  // the none entry and the profile
        CWnd& rgb = Show(sheet, 2);
        EXPECT_EQ(Combo(rgb)->count(), 2);      // no none entry
        Choose(rgb, "scanner.icm");
        // The flag starts off, so one click turns it on. The CMYK page's button is left alone,
        // which shows that the two flags are separate.
        Click(rgb, IDC_PROFILE_EMBEDDED);
        CWnd& cmyk = Show(sheet, 3);
        EXPECT_EQ(Chosen(cmyk), "coated.icm");
        // Index 0 is the none entry, whose description is empty.
        Pick(cmyk, 0);
        EXPECT_EQ(Description(cmyk), "");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_values.printerProfile, Folder("Printer") + "/matt.icm");
    EXPECT_EQ(m_values.monitorProfile, Folder("Monitor") + "/desk.icm");
    EXPECT_EQ(m_values.inputRgbProfile, Folder("InputRgb") + "/scanner.icm");
    EXPECT_TRUE(m_values.useEmbeddedRgb);
    EXPECT_EQ(m_values.inputCmykProfile, "");  // the none entry, never the folder
    EXPECT_FALSE(m_values.useEmbeddedCmyk);
}

TEST_F(ProfileSheetTest, CancelLeavesTheValues) {
    const CProfileSheetValues before = m_values;
    EXPECT_FALSE(Run([&](CProfileSheet& sheet) {
        // This entry would be refused at OK. Cancel closes the sheet with no message expected and
        // without writing the choice back.
        Choose(Show(sheet, 1), "press.icm");
        sheet.PressButton(PSBTN_CANCEL);
    }));
    EXPECT_EQ(m_values.monitorProfile, before.monitorProfile);
}

TEST_F(ProfileSheetTest, AProfileOfTheWrongKindIsRefusedAtOk) {
    // Written before the sheet opens, so that the printer list already contains it.
    WriteSrgbProfile(Folder("Printer") + "/screen.icm");
    const BOOL ok = Run([&](CProfileSheet& sheet) {
        CWnd& monitor = Show(sheet, 1);
        Choose(monitor, "press.icm");
        // Must be queued before the button is pressed, as the refusal appears while the press is
        // being handled.
        m_messages.ExpectText("press.icm", IDOK);
        sheet.PressButton(PSBTN_OK);
        // A refused OK leaves the sheet open on the page at fault, so the script can correct the
        // choice and go on.
        EXPECT_TRUE(sheet.IsWindowVisible());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        Choose(monitor, "desk.icm");
        // An RGB profile is no printer profile.
        CWnd& printer = Show(sheet, 0);
        Choose(printer, "screen.icm");
        m_messages.ExpectText("screen.icm", IDOK);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        // With both pages corrected, the third OK is the one that closes the sheet.
        Choose(printer, "matt.icm");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_values.monitorProfile, Folder("Monitor") + "/desk.icm");
    EXPECT_EQ(m_values.printerProfile, Folder("Printer") + "/matt.icm");
}

TEST_F(ProfileSheetTest, NoPrinterProfileIsQuestionedAndNoKeepsTheSheet) {
    const BOOL ok = Run([&](CProfileSheet& sheet) {
        CWnd& printer = Show(sheet, 0);
        Pick(printer, 0);
        // Moves away from the printer page, so that finding page 0 active after No proves the
        // sheet went back to it.
        Show(sheet, 1);
        m_messages.Expect(IDS_PROFILE_ASK_NONE, IDNO);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // The question is put again at the next OK; an earlier No is not remembered. Yes accepts
        // an empty printer profile.
        m_messages.Expect(IDS_PROFILE_ASK_NONE, IDYES);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_values.printerProfile, "");
}

TEST_F(ProfileSheetTest, ImportRefusesAWrongFileBeforeCopyingIt) {
    // Taken before the import, to show afterwards that the monitor profile of the same name was
    // not overwritten.
    const std::string before = Bytes(Folder("Monitor") + "/desk.icm");
    // A CMYK profile of the same name as the monitor profile.
    WriteCmykPrinterProfile(m_source + "/desk.icm");
    // A file dialog may change the working directory, so it is compared after the import.
    const fs::path cwd = fs::current_path();
    Run([&](CProfileSheet& sheet) {
        CWnd& monitor = Show(sheet, 1);
        // The file answer and the message answer are both queued before the click, which opens the
        // file dialog and then the refusal.
        m_files->AnswerFile({CString(m_source + "/desk.icm")});
        m_messages.ExpectText("desk.icm", IDOK);
        Click(monitor, IDC_PROFILE_IMPORT);
        EXPECT_EQ(Chosen(monitor), "desk.icm");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(Bytes(Folder("Monitor") + "/desk.icm"), before);
    // Still desk.icm and press.icm only: the refused file left no copy under another name either.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder("Monitor")), fs::directory_iterator()), 2);
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(m_files->Requests().size(), 1u);
    const CFileRequest& request = m_files->Requests().front().file;
    EXPECT_EQ(request.initialDir, m_dir.file("data/color/icc"));
    EXPECT_EQ(request.title, LoadResString(IDS_PROFILE_IMPORT_TITLE));
    // The filter is joined from two resource strings and a closing bar, the separator of MFC
    // filter strings.
    EXPECT_EQ(request.filter, LoadResString(IDS_PROFILE_IMPORT_FILTER) + LoadResString(20533) + "|");
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST_F(ProfileSheetTest, ImportCopiesUnderTheIcmExtensionAndAsksBeforeReplacing) {
    WriteSrgbProfile(m_source + "/studio.icc");
    WriteSrgbProfile(m_source + "/camera.icm");
    // The original bytes are kept before a marker is appended. The folder's file then differs from
    // the imported one even if both profiles were made within the same second.
    const std::string before = Bytes(Folder("InputRgb") + "/camera.icm");
    // The temporary stream is closed at the end of this statement, so the marker is on disk before
    // the sheet opens.
    std::ofstream(Folder("InputRgb") + "/camera.icm", std::ios::app) << "kept";
    const BOOL ok = Run([&](CProfileSheet& sheet) {
        CWnd& rgb = Show(sheet, 2);
        m_files->AnswerFile({CString(m_source + "/studio.icc")});
        Click(rgb, IDC_PROFILE_IMPORT);
        // The copy is stored as studio.icm and chosen at once, without any question since the name
        // was free.
        EXPECT_EQ(Chosen(rgb), "studio.icm");
        EXPECT_FALSE(Description(rgb).empty());
        // The same name again: No keeps the folder's file, Yes replaces it.
        m_files->AnswerFile({CString(m_source + "/camera.icm")});
        m_messages.ExpectText("camera.icm", IDNO);
        Click(rgb, IDC_PROFILE_IMPORT);
        // After No the earlier choice stands as well as the file: the list does not jump to
        // camera.icm.
        EXPECT_EQ(Chosen(rgb), "studio.icm");
        EXPECT_EQ(Bytes(Folder("InputRgb") + "/camera.icm"), before + "kept");
        m_files->AnswerFile({CString(m_source + "/camera.icm")});
        m_messages.ExpectText("camera.icm", IDYES);
        Click(rgb, IDC_PROFILE_IMPORT);
        EXPECT_EQ(Chosen(rgb), "camera.icm");
        // A second ".icc" whose ".icm" name is taken is refused.
        m_files->AnswerFile({CString(m_source + "/studio.icc")});
        // Answered with OK, not Yes or No. When the extension is changed on the way in, a taken
        // name is a refusal, whereas camera.icm, imported under its own name, could be replaced.
        m_messages.ExpectText("studio.icm", IDOK);
        Click(rgb, IDC_PROFILE_IMPORT);
        EXPECT_EQ(Chosen(rgb), "camera.icm");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(ok);
    // Replaced by the imported file (lcms2 stamps each profile with the second it was made in).
    EXPECT_EQ(Bytes(Folder("InputRgb") + "/camera.icm"), Bytes(m_source + "/camera.icm"));
    // Only the renamed copy exists; the source's ".icc" name never reaches the folder.
    EXPECT_FALSE(fs::exists(Folder("InputRgb") + "/studio.icc"));
    EXPECT_EQ(m_values.inputRgbProfile, Folder("InputRgb") + "/camera.icm");
}

TEST_F(ProfileSheetTest, DeleteMovesTheChosenFileToTheTrashAndNoneDeletesNothing) {
    Run([&](CProfileSheet& sheet) {
        CWnd& monitor = Show(sheet, 1);
        Pick(monitor, 0);
        Click(monitor, IDC_PROFILE_DELETE);
        // With the none entry chosen, the click ends without even a question.
        EXPECT_EQ(m_messages.AskedCount(), 0u);
        Choose(monitor, "press.icm");
        EXPECT_TRUE(DeleteEnabled(monitor));
        m_messages.ExpectText("press.icm", IDNO);
        Click(monitor, IDC_PROFILE_DELETE);
        // No leaves the file in place, so the same entry can be deleted by the second click.
        EXPECT_TRUE(fs::exists(Folder("Monitor") + "/press.icm"));
        m_messages.ExpectText("press.icm", IDYES);
        Click(monitor, IDC_PROFILE_DELETE);
        EXPECT_EQ(Combo(monitor)->findText("press.icm"), -1);
        // Cancel does not bring the file back: deletion takes effect on disk at once and is
        // independent of how the sheet is closed.
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_FALSE(fs::exists(Folder("Monitor") + "/press.icm"));
    EXPECT_TRUE(fs::exists(Folder("Monitor") + "/desk.icm"));
}

TEST_F(ProfileSheetTest, AFolderWithoutAChosenFileListsThatFolder) {
    // The value names a folder rather than a file. The page then lists that folder with nothing
    // but the none entry chosen: that entry, desk.icm and press.icm make 3.
    m_values.monitorProfile = Folder("Monitor");
    m_values.inputRgbProfile = Folder("PsRender");  // empty
    WriteSrgbProfile(m_source + "/camera.icm");
    Run([&](CProfileSheet& sheet) {
        CWnd& monitor = Show(sheet, 1);
        EXPECT_EQ(Combo(monitor)->count(), 3);
        EXPECT_EQ(Chosen(monitor), LoadResString(IDS_QUALITY_NO_PROFILE).str());
        // Nothing listed, nothing to delete, until a profile is imported.
        CWnd& rgb = Show(sheet, 2);
        // The RGB page has no none entry, so an empty folder gives a list with no entries at all,
        // and Delete is disabled.
        EXPECT_EQ(Combo(rgb)->count(), 0);
        EXPECT_FALSE(DeleteEnabled(rgb));
        m_files->AnswerFile({CString(m_source + "/camera.icm")});
        Click(rgb, IDC_PROFILE_IMPORT);
        EXPECT_EQ(Chosen(rgb), "camera.icm");
        EXPECT_TRUE(DeleteEnabled(rgb));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(ProfileSheetTest, DISABLED_ScreenshotsOfEveryPage) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    QDir().mkpath(folder);
    Run([&](CProfileSheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            // Twenty rounds of 10 ms give each page about 200 ms to lay out and paint before it is
            // captured.
            for (int step = 0; step < 20; ++step) {
                QApplication::processEvents();
                QThread::msleep(10);
            }
            const QString name = QString("profile_sheet_page%1.png").arg(i + 1);
            // grab() renders the widget itself, so the picture holds the sheet without a window
            // frame. File numbers start at 1: place 0 becomes profile_sheet_page1.png.
            EXPECT_TRUE(sheet.GetSafeHwnd()->grab().save(QDir(folder).filePath(name)));
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

}  // namespace
