// The small dialogs: the folder dialog's browse, its question for a missing folder and a folder that
// cannot be made; the percentage dialog's range; the entry editor taking the stored letter case and
// value and writing to the environment or another section; the item list under the file's name.
#include "dialogs/folder_dlg.h"
#include "dialogs/ini_entry_dlg.h"
#include "dialogs/item_list_dlg.h"
#include "dialogs/percent_dlg.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_service.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/small_dialog_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    // An expected message box that did not come up fails the test here, even when the test body
    // checks nothing about it.
    void TearDown() override { EXPECT_EQ(messages.Remaining(), 0u); }

    template <class Dlg>
    static void Open(Dlg& dlg, UINT id) {
        // A failed ASSERT returns only from Open; the calling test goes on with a dialog that was
        // not created.
        ASSERT_TRUE(dlg.Create(id)) << dlg.GetCreateError().c_str();
        dlg.ShowWindow(SW_SHOW);
    }
    static std::string Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s.c_str();
    }
    // The control must be a button, as the cast gives null for any other widget. The click runs
    // the dialog's handler before it returns.
    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
    // Sends real key presses one after another, replacing the selected old text, so the dialog
    // sees each intermediate text as it would from a user. Use it where the reaction to typing is
    // under test; Set puts the whole text in at once.
    static void Type(CWnd& w, int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void Set(CWnd& w, int id, const char* text) { qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id))->setText(text); }

    TempDir dir;
    // Declared before scope, which refers to it; members are destroyed in reverse order, so the
    // recorder outlives the scope that uses it.
    CMessageRecorder messages;
    CScopedMessageService scope{messages};
};

// A new dialog for each case. The folder must exist afterwards exactly when the dialog has closed,
// so a single flag holds the expectation for both.
TEST_F(SmallDialogsTest, FolderDialogClosesOnAnExistingOrCreatedFolderOnly) {
    struct Case {
        const char* what;
        std::string folder;
        int answer;          // to 16447; 0: no question
        bool failsToCreate;  // 16448 follows
        bool closes;
    } cases[] = {
        {"an existing folder closes at once", dir.path().string(), 0, false, true},
        {"No keeps the dialog", dir.file("new"), IDNO, false, false},
        {"Yes creates it", dir.file("new"), IDYES, false, true},
        {"only one level is created", dir.file("a/b"), IDYES, true, false},
    };
    for (const Case& c : cases) {
        // The answers are queued before the click, because the boxes come up while OK is being
        // handled. The question precedes the failure message, hence the order of the two.
        if (c.answer) messages.Expect(IDS_FOLDER_CREATE, c.answer);
        if (c.failsToCreate) messages.Expect(IDS_FOLDER_CREATE_FAILED, IDOK);
        CFolderDlg dlg(nullptr);
        dlg.m_folder = c.folder.c_str();
        Open(dlg, IDD_FOLDER);
        EXPECT_EQ(Text(dlg, IDC_FOLDER_PATH), c.folder) << c.what;
        Click(dlg, IDOK);
        EXPECT_EQ(dlg.IsWindowVisible() == FALSE, c.closes) << c.what;
        // For "a/b" the parent "a" does not exist either, so creating one level fails, no folder
        // appears and the dialog stays open.
        EXPECT_EQ(std::filesystem::is_directory(c.folder), c.closes) << c.what;
        EXPECT_EQ(messages.Remaining(), 0u) << c.what;
        dlg.DestroyWindow();
    }
}

TEST_F(SmallDialogsTest, FolderDialogBrowsesWithItsPrompt) {
    auto service = std::make_unique<CScriptedDialogService>();
    // Kept to read the requests later; the ownership passes to the global service on the next
    // line, so the pointer is good only until that service is replaced.
    CScriptedDialogService* browser = service.get();
    AfxSetDialogService(std::move(service));
    // The answers are used in the order given: the first browse returns the folder, the second is
    // cancelled.
    browser->AnswerFolder(dir.path().string().c_str());
    browser->CancelFolder();
    // The prompt is passed as a string id. Any string of the program would do; this one appears
    // with its %1 unfilled.
    CFolderDlg dlg(IDS_FOLDER_CREATE_FAILED, nullptr);
    dlg.m_folder = "/start";
    Open(dlg, IDD_FOLDER);
    EXPECT_EQ(Text(dlg, IDC_FOLDER_PROMPT), "The folder %1 could not be created.");
    Click(dlg, IDC_FOLDER_BROWSE);
    EXPECT_EQ(Text(dlg, IDC_FOLDER_PATH), dir.path().string());
    // A cancelled browse keeps the text.
    Click(dlg, IDC_FOLDER_BROWSE);
    EXPECT_EQ(Text(dlg, IDC_FOLDER_PATH), dir.path().string());
    ASSERT_EQ(browser->Requests().size(), 2u);
    // The first browse starts from the folder in the dialog, before the answer replaces it.
    EXPECT_EQ(browser->Requests()[0].file.initialDir, "/start");
    Click(dlg, IDOK);
    EXPECT_EQ(dlg.m_folder, dir.path().string().c_str());
    dlg.DestroyWindow();
    // Removes the scripted service so that later tests do not meet it.
    AfxSetDialogService(nullptr);
}

TEST_F(SmallDialogsTest, PercentagesOutsideZeroToHundredAreRefused) {
    // Each field is tried alone with a fresh dialog, so the range is shown to be checked for both.
    for (int field : {IDC_PERCENT_FIRST, IDC_PERCENT_SECOND}) {
        CPercentDlg dlg;
        dlg.m_first = 20;
        dlg.m_second = 80;
        Open(dlg, IDD_PERCENT);
        EXPECT_EQ(Text(dlg, IDC_PERCENT_FIRST), "20");
        // Only one message is expected: 101, the first value past the range, is refused, while
        // 100, the limit itself, passes without a box.
        messages.Expect(AFX_IDP_PARSE_INT_RANGE, IDOK);
        Set(dlg, field, "101");
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible()) << field;
        Set(dlg, field, "100");
        Set(dlg, IDC_PERCENT_TEXT, "Cyan");
        Click(dlg, IDOK);
        EXPECT_FALSE(dlg.IsWindowVisible());
        // The field under test must have reached its own member, not the other one.
        EXPECT_EQ(field == IDC_PERCENT_FIRST ? dlg.m_first : dlg.m_second, 100);
        EXPECT_EQ(dlg.m_text, "Cyan");
        dlg.DestroyWindow();
    }
}

// The CIniFile members are built with the fixture, before SetUp writes the two files, so these
// tests need the contents to be read later than construction.
class IniEntryTest : public SmallDialogsTest {
protected:
    void SetUp() override {
        // The base goes first, as it loads the dialogs' resources.
        SmallDialogsTest::SetUp();
        WriteWholeFile(dir.file("user.ini"), "[Proofer]\nDitherMethod=Diffusion\n[Other]\nMarginX=120\n");
        WriteWholeFile(dir.file("main.ini"), "[Paths]\nRasterFolder=/var/raster\n");
    }
    CIniFile user{dir.file("user.ini").c_str()};
    CIniFile main{dir.file("main.ini").c_str()};
    // Holds the address of user, so it has to stay declared after it.
    CDeviceEnv env{&user, "Proofer"};
};

TEST_F(IniEntryTest, AKeyInAnotherCaseShowsTheStoredCaseAndValue) {
    CIniEntryDlg dlg(&env);
    dlg.SetMainIni(&main);
    Open(dlg, IDD_INI_ENTRY);
    EXPECT_EQ(Text(dlg, IDC_ENTRY_SECTION), "Proofer");
    // Until another section is asked for, both the section and the choice of file are fixed to
    // those of the environment.
    EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_ENTRY_SECTION)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_ENTRY_TARGET_MAIN)->isEnabled());
    // Differs from the stored DitherMethod only in case. Once the typed text matches, the field
    // takes the stored spelling and the value field is filled.
    Type(dlg, IDC_ENTRY_KEY, "dithermethod");
    EXPECT_EQ(Text(dlg, IDC_ENTRY_KEY), "DitherMethod");
    EXPECT_EQ(Text(dlg, IDC_ENTRY_VALUE), "Diffusion");
    // An unknown key leaves the value as typed.
    Type(dlg, IDC_ENTRY_KEY, "Sharpen");
    EXPECT_EQ(Text(dlg, IDC_ENTRY_VALUE), "Diffusion");
    Set(dlg, IDC_ENTRY_VALUE, "1");
    Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Written to the environment's section of the user's file, as a new key beside DitherMethod.
    EXPECT_EQ(user.GetString("Proofer", "Sharpen", ""), "1");
    dlg.DestroyWindow();
}

TEST_F(IniEntryTest, AnotherSectionOfEitherFile) {
    CIniEntryDlg dlg(&env);
    dlg.SetMainIni(&main);
    Open(dlg, IDD_INI_ENTRY);
    Click(dlg, IDC_ENTRY_OTHER_SECTION);
    EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_ENTRY_SECTION)->isEnabled());
    Set(dlg, IDC_ENTRY_SECTION, "Paths");
    // The file is chosen before the key is typed, since the lookup has to find RasterFolder in
    // [Paths] of the main file.
    Click(dlg, IDC_ENTRY_TARGET_MAIN);
    Type(dlg, IDC_ENTRY_KEY, "RASTERFOLDER");
    EXPECT_EQ(Text(dlg, IDC_ENTRY_KEY), "RasterFolder");
    EXPECT_EQ(Text(dlg, IDC_ENTRY_VALUE), "/var/raster");
    Set(dlg, IDC_ENTRY_VALUE, "/srv/raster");
    Click(dlg, IDOK);
    EXPECT_EQ(main.GetString("Paths", "RasterFolder", ""), "/srv/raster");
    // The default "none" comes back only if the key is absent, so nothing was written to the
    // environment's section on the way.
    EXPECT_EQ(user.GetString("Proofer", "RasterFolder", "none"), "none");
    dlg.DestroyWindow();

    // Clearing the flag returns to the environment's own section.
    CIniEntryDlg again(&env);
    Open(again, IDD_INI_ENTRY);
    Click(again, IDC_ENTRY_OTHER_SECTION);
    Set(again, IDC_ENTRY_SECTION, "Other");
    // The second click clears the flag: the typed "Other" is dropped and the field is locked
    // again.
    Click(again, IDC_ENTRY_OTHER_SECTION);
    EXPECT_EQ(Text(again, IDC_ENTRY_SECTION), "Proofer");
    EXPECT_FALSE(again.GetDlgItemWidget(IDC_ENTRY_SECTION)->isEnabled());
    again.DestroyWindow();
}

TEST_F(SmallDialogsTest, ItemListShowsTheFileNameAndTheNamesInOrder) {
    const std::vector<CString> fonts = {"Helvetica-Narrow-BoldOblique", "Zapf"};
    CItemListDlg dlg("/jobs/poster.job", &fonts);
    Open(dlg, IDD_ITEM_LIST);
    EXPECT_EQ(Text(dlg, IDC_LIST_FILE), "poster.job");
    auto* list = dlg.GetDlgItemAs<CListBox>(IDC_LIST_ITEMS);
    ASSERT_EQ(list->GetCount(), 2);
    CString first;
    list->GetText(0, first);
    EXPECT_EQ(first, "Helvetica-Narrow-BoldOblique");
    // The extent is what lets a list box scroll sideways; without it a long font name would be cut
    // off.
    EXPECT_GT(list->GetHorizontalExtent(), 0);
    dlg.DestroyWindow();

    // A null list is allowed and shows as an empty one.
    CItemListDlg none("/jobs/poster.job", nullptr);
    Open(none, IDD_ITEM_LIST);
    EXPECT_EQ(none.GetDlgItemAs<CListBox>(IDC_LIST_ITEMS)->GetCount(), 0);
    none.DestroyWindow();
}

}  // namespace
