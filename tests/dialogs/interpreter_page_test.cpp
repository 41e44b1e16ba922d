// The interpreter page in a sheet of its own, with its two dialogs: the font folders stored at the
// folder list's OK (with the tool bar's buttons, the beeps at the ends and the ";" refusal), and the
// raster cache on temporary folders: the limit box, clearing through the live cache, and a change of
// folder that empties the old folder only once the dialog ended with OK.
#include "dialogs/interpreter_page.h"
#include "dialogs/temp_folder_dlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/raster_cache.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/input_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/interpreter_page_ids.h"
#include "resources/qvui7/small_dialog_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A wrong id makes the cast null and crashes here instead of failing an expectation. Qt ignores
// click() on a disabled button, so a click that has no effect may mean the button was off.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QListWidget* List(CWnd& w) { return qobject_cast<QListWidget*>(w.GetDlgItemWidget(IDC_FOLDERS_LIST)); }
// The tool bar's buttons in order: add, remove, up, down.
QToolButton* Tool(CWnd& dlg, int index) {
    // The index follows the order in which findChildren returns the buttons, so a new button
    // placed before one of these shifts the numbers used in the tests.
    return dlg.GetDlgItemWidget(IDC_FOLDERS_TOOLBAR)->findChildren<QToolButton*>().at(index);
}
std::vector<std::string> Entries(CWnd& dlg) {
    std::vector<std::string> texts;
    for (int i = 0; i < List(dlg)->count(); ++i) texts.push_back(List(dlg)->item(i)->text().toStdString());
    return texts;
}

class InterpreterPageTest : public ::testing::Test {
protected:
    // IniFile is global, so its old name is saved before it is pointed into the temporary folder.
    // That has to happen before the first PutString, or the test values would be written to the
    // file that was set before.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        m_oldMain = IniFile.GetFileName();
        IniFile.SetFileName(m_dir.file("Orva.ini").c_str());
        IniFile.PutString(IniMordaxName, "libqvgs.so");
        IniFile.PutString(IniMordaxLibPath, "/usr/share/qvgs/lib");
        auto input = std::make_unique<CFakeInputService>();
        // The raw pointer is taken before the move because the service slot owns the fake
        // afterwards. The tests use it to read the beeps; m_folders is kept the same way to queue
        // folder answers.
        m_input = input.get();
        AfxSetInputService(std::move(input));
        auto dialogs = std::make_unique<CScriptedDialogService>();
        m_folders = dialogs.get();
        AfxSetDialogService(std::move(dialogs));
        for (const char* name : {"A", "B"}) fs::create_directories(m_dir.path() / name);
        m_values.settings = &m_usm;
    }
    // Scripts that a failed test left queued are dropped first, so that they cannot run in the
    // next test's dialog.
    void TearDown() override {
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        AfxSetInputService(nullptr);
        IniFile.SetFileName(m_oldMain.c_str());
    }
    // DoModal blocks, so the script is queued beforehand and runs once the sheet is up. It must
    // end by pressing one of the sheet's buttons, or the call does not return. The page is
    // declared before the sheet and therefore outlives it.
    int Run(const std::function<void(CPropertySheet&, CInterpreterPage&)>& script) {
        CInterpreterPage page(m_values, m_cache);
        CPropertySheet sheet(0u);
        sheet.AddPage(&page);
        AfxQueueModalScript([&](CWnd&) { script(sheet, page); });
        return int(sheet.DoModal());
    }
    // Runs the dialog the button opens with the script, then closes the sheet.
    void RunDialog(int button, const std::function<void(CWnd&)>& script) {
        Run([&](CPropertySheet& sheet, CInterpreterPage& page) {
            // The click opens a modal dialog and returns when that has closed, so its script has
            // to be queued before the click. The sheet is then cancelled, which means that
            // whatever a test finds stored afterwards was stored by the dialog and not by the
            // sheet's OK.
            AfxQueueModalScript(script);
            Click(page, button);
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    CString Folder(const char* name) const { return CString((m_dir.path() / name).string()); }
    // A raster of one KB in the cache's folder.
    void AddRaster(CRasterCache& cache, const char* source) {
        // The source lies beside the folders A and B, not in them, so it does not count as used
        // space.
        const std::string path = m_dir.file(source);
        std::ofstream(path) << "%!PS\n";
        CString raster;
        // Find is called for the file name it leaves in raster. Add must get the same scales,
        // numbers and text as Find, so that both speak of the same raster. Each stream is a
        // temporary that closes at its semicolon, so the 1024 bytes are on disk before Add runs.
        cache.Find(path.c_str(), 1.0, 1.0, 0, 1, "", raster);
        std::ofstream(raster.c_str()) << std::string(1024, 'r');
        cache.Add(path.c_str(), 1.0, 1.0, 0, 1, "", raster.c_str());
    }
    // Counts the files on disk without asking the cache, so a test can tell a deleted file from an
    // entry that merely left the index. The comparison adds 1 for a .scl file and 0 for anything
    // else, such as the index.
    static size_t Rasters(const CString& folder) {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder.c_str())) n += e.path().extension() == ".scl";
        return n;
    }
    static void TypeFolder(CWnd& folderDlg, const CString& folder) {
        folderDlg.SetDlgItemText(IDC_FOLDER_PATH, folder.c_str());
        Click(folderDlg, IDOK);
    }

    // The order of these members matters: the settings need the folder's path and the cache needs
    // the settings. Destruction runs backwards, so the cache goes before the settings and the
    // settings before the folder.
    TempDir m_dir;
    CString m_oldMain;
    CUserSettingsMgr m_usm{m_dir.file("QvUser.ini").c_str(), &IniFile};
    CRasterCache m_cache{&m_usm};
    COptionsValues::Interpreter m_values;
    CFakeInputService* m_input = nullptr;
    CScriptedDialogService* m_folders = nullptr;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(InterpreterPageTest, TheRasterModeAndForcedOpiAreExchangedWithTheValues) {
    // Starts from CMYK so that the click on RGB has to change the value. The page's state is
    // compared with the struct on the way in and again after the sheet's OK.
    m_values.rasterCmyk = 1;
    const int result = Run([&](CPropertySheet& sheet, CInterpreterPage& page) {
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_INTERP_RASTER_CMYK))->isChecked());
        Click(page, IDC_INTERP_RASTER_RGB);
        Click(page, IDC_INTERP_FORCE_OPI);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_values.rasterCmyk, 0);
    EXPECT_EQ(m_values.forceOpi, 1);
}

TEST_F(InterpreterPageTest, FontFoldersAreEditedWithTheToolBarAndStoredAtTheListsOk) {
    m_usm.PutString(IniMordaxFontPath, "/fonts/a;/fonts/b");
    // The answers are used in this order: the first click on add gets the path with the semicolon,
    // the second gets /fonts/c. The one expected message belongs to the first.
    m_folders->AnswerFolder("/fonts/with;semicolon");
    m_folders->AnswerFolder("/fonts/c");
    m_messages.Expect(IDS_FONT_FOLDER_SEMICOLON, IDOK);
    RunDialog(IDC_INTERP_FONT_FOLDERS, [&](CWnd& dlg) {
        EXPECT_EQ(dlg.GetDlgItemWidget(IDC_FOLDERS_LIB_NAME)->property("text").toString(), QString("libqvgs.so"));
        EXPECT_EQ(Entries(dlg), (std::vector<std::string>{"/fonts/a", "/fonts/b"}));
        // Without a selection only adding is possible.
        EXPECT_TRUE(Tool(dlg, 0)->isEnabled());
        for (int i : {1, 2, 3}) EXPECT_FALSE(Tool(dlg, i)->isEnabled()) << i;
        Tool(dlg, 0)->click();  // refused: the list is ";"-joined
        EXPECT_EQ(Entries(dlg).size(), 2u);
        Tool(dlg, 0)->click();
        EXPECT_EQ(List(dlg)->currentRow(), 2) << "the added folder is selected";
        for (int i : {1, 2, 3}) EXPECT_TRUE(Tool(dlg, i)->isEnabled()) << i;
        // The new folder is in row 2 of 3, so this click beeps and moves nothing. The next two
        // take it from a, b, c over a, c, b to c, a, b, and the third beeps in row 0.
        Tool(dlg, 3)->click();  // the last cannot move down
        Tool(dlg, 2)->click();
        Tool(dlg, 2)->click();
        Tool(dlg, 2)->click();  // the first cannot move up
        EXPECT_EQ(Entries(dlg), (std::vector<std::string>{"/fonts/c", "/fonts/a", "/fonts/b"}));
        EXPECT_EQ(List(dlg)->currentRow(), 0);
        // Down gives a, c, b with the selection following to row 1. Row 2 is then b, which the
        // remove button takes out, leaving a, c.
        Tool(dlg, 3)->click();
        EXPECT_EQ(List(dlg)->currentRow(), 1);
        List(dlg)->setCurrentRow(2);
        Tool(dlg, 1)->click();
        EXPECT_EQ(Entries(dlg), (std::vector<std::string>{"/fonts/a", "/fonts/c"}));
        // Not stored before the dialog's OK.
        EXPECT_EQ(m_usm.GetString(IniMordaxFontPath), "/fonts/a;/fonts/b");
        Click(dlg, IDOK);
    });
    // One beep for the move down in the last row and one for the move up in the first. The moves
    // that worked are silent.
    EXPECT_EQ(m_input->Beeps(), (std::vector<UINT>{UINT(-1), UINT(-1)}));
    EXPECT_EQ(m_usm.GetString(IniMordaxFontPath), "/fonts/a;/fonts/c") << "stored, though the sheet was cancelled";
}

TEST_F(InterpreterPageTest, AnEmptiedListIsStoredEmptyAndCancelStoresNothing) {
    m_usm.PutString(IniMordaxFontPath, "/fonts/a");
    RunDialog(IDC_INTERP_FONT_FOLDERS, [&](CWnd& dlg) {
        List(dlg)->setCurrentRow(0);
        Tool(dlg, 1)->click();
        // The row is gone from the list but the setting is untouched, so the second dialog finds
        // /fonts/a again and can remove it once more, this time with OK.
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(m_usm.GetString(IniMordaxFontPath), "/fonts/a");
    RunDialog(IDC_INTERP_FONT_FOLDERS, [&](CWnd& dlg) {
        List(dlg)->setCurrentRow(0);
        Tool(dlg, 1)->click();
        Click(dlg, IDOK);
    });
    EXPECT_EQ(m_usm.GetString(IniMordaxFontPath), "");
}

TEST_F(InterpreterPageTest, TheLimitBoxShowsNoLimitAndDemandsOneToTwoThousandWhenChecked) {
    ASSERT_TRUE(m_cache.Open(Folder("A").c_str()));
    // The dialog shows thousands of KB: 5000 appears as 5, and the 2000 typed below is stored as
    // 2000000.
    m_cache.SetMinFreeKB(5000);
    m_messages.Expect(AFX_IDP_PARSE_INT_RANGE, IDOK);
    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        auto* limit = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(IDC_TEMP_LIMIT));
        EXPECT_FALSE(limit->isChecked());
        EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_TEMP_MAX)->isEnabled());
        EXPECT_EQ(dlg.GetDlgItemWidget(IDC_TEMP_MIN_FREE)->property("text").toString(), QString("5"));
        limit->click();
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_TEMP_MAX)->isEnabled());
        dlg.SetDlgItemText(IDC_TEMP_MAX, "0");
        // The refused OK returns here with the dialog still open, so the same script can correct
        // the field and press OK again. 2000 is the top of the range and is accepted.
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible()) << "0 is refused while the box is checked";
        dlg.SetDlgItemText(IDC_TEMP_MAX, "2000");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(m_cache.GetMaxSpaceKB(), 2000000);
    EXPECT_EQ(m_usm.GetInt(IniRasterMaxSpace), 2000000);
    // The free space was not edited, yet it makes the round trip from 5000 to the text 5 and back
    // without a change.
    EXPECT_EQ(m_usm.GetInt(IniRasterMinFree), 5000);
}

TEST_F(InterpreterPageTest, ClearingTheLiveFolderGoesThroughTheLiveCacheAfterTheQuestion) {
    ASSERT_TRUE(m_cache.Open(Folder("A").c_str()));
    AddRaster(m_cache, "one.ps");
    AddRaster(m_cache, "two.ps");
    // The answers are given in order: No to the first question, which must leave both files, and
    // Yes to the second.
    m_messages.Expect(IDS_CLEAR_RASTER_CACHE, IDNO).Expect(IDS_CLEAR_RASTER_CACHE, IDYES);
    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        // Two rasters of 1024 bytes each make 2.00 KB, so used space is counted in units of 1024
        // bytes, unlike the factor of 1000 in the limit fields.
        EXPECT_EQ(dlg.GetDlgItemWidget(IDC_TEMP_USED)->property("text").toString(), QString("2.00 KB"));
        Click(dlg, IDC_TEMP_CLEAR);
        EXPECT_EQ(Rasters(Folder("A")), 2u);
        Click(dlg, IDC_TEMP_CLEAR);
        EXPECT_EQ(Rasters(Folder("A")), 0u);
        EXPECT_TRUE(m_cache.GetEntries().empty()) << "the live index knows";
        Click(dlg, IDCANCEL);
    });
    const CMessageRequest asked = m_messages.Asked().front();
    // MB_DEFBUTTON2 makes No the default, so pressing Enter without reading does not clear the
    // cache.
    EXPECT_EQ(asked.type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
}

TEST_F(InterpreterPageTest, AnotherFolderEmptiesTheOldOneOnlyAfterOk) {
    ASSERT_TRUE(m_cache.Open(Folder("A").c_str()));
    AddRaster(m_cache, "one.ps");
    // Cancel after choosing B: nothing moves, nothing is cleared.
    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        // The folder dialog opens inside the click on the change button, a third modal level, so
        // its script is queued from within the running script just before that click.
        AfxQueueModalScript([&](CWnd& folderDlg) { TypeFolder(folderDlg, Folder("B")); });
        Click(dlg, IDC_TEMP_CHANGE);
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Rasters(Folder("A")), 1u);
    CString now;
    m_cache.GetFolder(now);
    EXPECT_EQ(now, Folder("A"));

    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        AfxQueueModalScript([&](CWnd& folderDlg) { TypeFolder(folderDlg, Folder("B")); });
        Click(dlg, IDC_TEMP_CHANGE);
        EXPECT_EQ(Rasters(Folder("A")), 1u) << "kept until OK";
        Click(dlg, IDOK);
    });
    // After OK the old folder's raster is deleted, the live cache works in B and the setting names
    // B. All three have to change together, or the next start would open a folder that was just
    // emptied.
    EXPECT_EQ(Rasters(Folder("A")), 0u);
    m_cache.GetFolder(now);
    EXPECT_EQ(now, Folder("B"));
    EXPECT_EQ(m_usm.GetString(IniRasterFolder), Folder("B"));
    EXPECT_TRUE(m_cache.GetEntries().empty());

    // The same folder, written another way, clears nothing.
    AddRaster(m_cache, "two.ps");
    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        // The trailing slash makes the text differ from the cache's folder while the place stays
        // the same. A plain text comparison would take it for a move and empty the folder in use.
        AfxQueueModalScript([&](CWnd& folderDlg) { TypeFolder(folderDlg, Folder("B") + "/"); });
        Click(dlg, IDC_TEMP_CHANGE);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Rasters(Folder("B")), 1u);
}

TEST_F(InterpreterPageTest, AFolderThatIsNoRasterCacheIsNotTaken) {
    ASSERT_TRUE(m_cache.Open(Folder("A").c_str()));
    AddRaster(m_cache, "one.ps");
    // A directory under the index's name makes B fail when it is opened. The old folder may be
    // emptied only after the new one was taken, so A must keep both its raster and its role.
    fs::create_directories(m_dir.path() / "B" / "Raster.mgr");  // an index that can be neither read nor written
    m_messages.Expect(IDS_RASTER_CACHE_FAILED, IDOK);
    RunDialog(IDC_INTERP_RASTER_FOLDER, [&](CWnd& dlg) {
        AfxQueueModalScript([&](CWnd& folderDlg) { TypeFolder(folderDlg, Folder("B")); });
        Click(dlg, IDC_TEMP_CHANGE);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(m_messages.AskedCount(), 1u);
    CString now;
    m_cache.GetFolder(now);
    EXPECT_EQ(now, Folder("A"));
    EXPECT_EQ(Rasters(Folder("A")), 1u);
}

// GoogleTest skips names that begin with DISABLED_ unless told to run them. The pictures go to the
// folder named in the environment, and without that variable the test stops at once.
TEST_F(InterpreterPageTest, DISABLED_Screenshots) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(m_cache.Open(Folder("A").c_str()));
    AddRaster(m_cache, "one.ps");
    m_usm.PutString(IniMordaxFontPath, "/usr/share/fonts/type1;/usr/local/share/fonts/a/rather/long/folder/of/fonts");
    Run([&](CPropertySheet& sheet, CInterpreterPage& page) {
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({sheet.GetSafeHwnd()}, folder, "options_interpreter_page.png"));
        AfxQueueModalScript([&](CWnd& dlg) {
            List(dlg)->setCurrentRow(1);
            SettleWindows();
            EXPECT_TRUE(SaveWindowsShot({dlg.GetSafeHwnd()}, folder, "options_font_folders.png"));
            Click(dlg, IDCANCEL);
        });
        Click(page, IDC_INTERP_FONT_FOLDERS);
        // Queued only after the first click has returned, when the font folder dialog is closed,
        // so each script meets its own dialog.
        AfxQueueModalScript([&](CWnd& dlg) {
            SettleWindows();
            EXPECT_TRUE(SaveWindowsShot({dlg.GetSafeHwnd()}, folder, "options_raster_cache.png"));
            Click(dlg, IDCANCEL);
        });
        Click(page, IDC_INTERP_RASTER_FOLDER);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

}  // namespace
