// The colour book dialog by control id: the page count as the controls change (never a prompt while
// typing, no count from a step of 0, none from a last hue below the first), the grid size and step
// stored only after a valid OK; the grid patch dialog's row letters, Lab texts and spins; patch dialogs
// usable while the book is open and alive after it closed.
#include "dialogs/color_book_dlg.h"

#include "colormgmt/app_settings.h"
#include "dialogs/grid_patch_dlg.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/modal_script.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/color_book_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns a control's text as a std::string, so that EXPECT_EQ can compare it with a literal and
// print both sides on a failure.
std::string Text(const CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s.c_str();
}
// The id must name a button, check box or radio button: for another control the cast gives null,
// and Click and SetCheck use the result without a test.
QAbstractButton* Button(const CWnd& w, int id) { return qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id)); }
void Click(const CWnd& w, int id) { Button(w, id)->click(); }
// Clicks only when the state differs, since a click toggles a check box: asking for a state it
// already has must not turn it over. Going through a click also runs the dialog's own handler.
void SetCheck(const CWnd& w, int id, bool on) {
    if (Button(w, id)->isChecked() != on) Click(w, id);
}
// As typed over the old text: every keystroke reaches the dialog.
void Type(const CWnd& w, int id, const char* text) {
    // Selecting the old text first lets the first key replace it, so typing 359 passes through 3,
    // 35 and 359. Empty text sends no key, so the selection is deleted instead.
    auto* edit = qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
    edit->selectAll();
    if (*text) QTest::keyClicks(edit, text);
    else edit->del();
}
bool Enabled(const CWnd& w, int id) { return w.GetDlgItemWidget(id)->isEnabled(); }

// Maps each top-level widget back to its window object and keeps the visible ones that are patch
// dialogs; the cast of a null or other window gives null and drops out. Qt gives no promise that
// its widget list follows the order of opening, so callers can't tell by index which patch came
// first.
std::vector<CGridPatchDlg*> OpenPatches() {
    std::vector<CGridPatchDlg*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* patch = dynamic_cast<CGridPatchDlg*>(CWnd::FromHandlePermanent(top)); patch && top->isVisible())
            found.push_back(patch);
    return found;
}

// The member order matters: the files lie in m_dir, m_user refers to m_main and m_scope to
// m_messages, so each is built after what it uses and destroyed before it.
class ColorBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // The dialog reads and stores its lines and step through the application settings, so
        // these are pointed at this test's own file. TearDown takes the pointer back before m_user
        // is destroyed.
        GetAppSettings().SetUserSettings(&m_user);
    }
    void TearDown() override {
        // A script whose dialog never opened would otherwise wait in the queue and run in the next
        // test's dialog.
        AfxClearModalScripts();
        GetAppSettings().SetUserSettings(nullptr);
        // An expected message that never appeared is a failure too, not only one that appeared
        // unasked.
        EXPECT_EQ(m_messages.Remaining(), 0u);
    }
    // The script is queued first because the call below is modal and returns only when the dialog
    // has closed. Each script must therefore end with a click that closes it, and the cast holds
    // only if the book is the next modal dialog to open.
    BOOL Run(const std::function<void(CColorBookDlg&)>& script) {
        AfxQueueModalScript([script](CWnd& w) { script(static_cast<CColorBookDlg&>(w)); });
        return RunColorBookDlg(m_values);
    }
    // Reads through a new CIniFile on the same path, not through m_user, so the answer comes from
    // what was written to the file. The default "none" tells a key never stored from one stored
    // empty.
    std::string Stored(const char* key) {
        return CIniFile(m_dir.file("QvUser.ini").c_str()).GetString("ColorTools", key, "none").c_str();
    }

    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CUserSettingsMgr m_user{m_dir.file("QvUser.ini").c_str(), &m_main};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CColorBookValues m_values;
};

TEST_F(ColorBookTest, PageCountFollowsTheControlsWithoutPrompts) {
    // The expected count is one for the grey page plus (last - first) / step + 1 hue pages in
    // whole numbers. All hues run from 0 to 359: by 15 that is 23 + 1 = 24, and 25 with the grey
    // page; by 30 it is 11 + 1 = 12, and 13 with it.
    struct Case {
        const char* what;
        bool gray, hues, range;
        const char *first, *last, *step;
        // An empty text means the field is blank because the step can't be used; that differs from
        // "0", which is a real count with both kinds of page off.
        const char* count;
    } cases[] = {
        {"the defaults: grey and 24 hues", true, true, false, "0", "359", "15", "25"},
        {"30 to 90 by 30", false, true, true, "30", "90", "30", "3"},
        {"30 to 90 by 30 with the grey page", true, true, true, "30", "90", "30", "4"},
        {"hue pages off", true, false, false, "0", "359", "15", "1"},
        {"nothing asked for", false, false, false, "0", "359", "15", "0"},
        {"a typed step of 0 counts nothing", true, true, false, "0", "359", "0", ""},
        {"a step above 359 counts nothing", true, true, false, "0", "359", "360", ""},
        {"an empty step counts nothing", true, true, false, "0", "359", "", ""},
        {"last below first: no hue page", true, true, true, "90", "30", "30", "1"},
        {"the range ignored for all hues", true, true, false, "90", "30", "30", "13"},
        {"one hue", false, true, true, "200", "200", "359", "1"},
    };
    // Each case opens a fresh dialog on the same m_values. As every script ends in Cancel, these
    // stay at their defaults and no case depends on the one before.
    for (const Case& c : cases) {
        Run([&](CColorBookDlg& dlg) {
            SetCheck(dlg, IDC_BOOK_GRAY_PAGE, c.gray);
            SetCheck(dlg, IDC_BOOK_HUE_PAGES, c.hues);
            // With hue pages off the step and the choice of hues are disabled, so the row's hue
            // texts are left untyped.
            if (c.hues) {
                // The choice comes before the texts because the first and last hue accept input
                // only once the range is chosen.
                Click(dlg, c.range ? IDC_BOOK_HUE_RANGE : IDC_BOOK_ALL_HUES);
                Type(dlg, IDC_BOOK_FIRST_HUE, c.first);
                Type(dlg, IDC_BOOK_LAST_HUE, c.last);
                Type(dlg, IDC_BOOK_HUE_STEP, c.step);
            }
            EXPECT_EQ(Text(dlg, IDC_BOOK_PAGE_COUNT), c.count) << c.what;
            EXPECT_TRUE(Button(dlg, IDC_BOOK_USE_PROFILE)->isChecked()) << c.what;
            // These controls follow the hue page check box alone, while the first and last hue
            // below need the range as well.
            for (int id : {IDC_BOOK_ALL_HUES, IDC_BOOK_HUE_RANGE, IDC_BOOK_HUE_STEP, IDC_BOOK_USE_PROFILE})
                EXPECT_EQ(Enabled(dlg, id), c.hues) << c.what << " " << id;
            for (int id : {IDC_BOOK_FIRST_HUE, IDC_BOOK_LAST_HUE}) EXPECT_EQ(Enabled(dlg, id), c.hues && c.range) << c.what;
            Click(dlg, IDCANCEL);
        });
        // Typing 360 or clearing the step goes through values that OK would refuse; only OK may
        // complain about them.
        EXPECT_EQ(m_messages.AskedCount(), 0u) << c.what;
    }
    EXPECT_EQ(Stored("ColorbookLines"), "none");
    EXPECT_EQ(Stored("ColorbookIncrement"), "none");
}

TEST_F(ColorBookTest, OkStoresLinesAndStepOnlyWhenEveryValueIsValid) {
    // Stored before the dialog opens, which takes its starting lines and step from the settings. 7
    // and 20 differ from the defaults, so the texts checked below can't come from there.
    m_user.PutInt(US_Colorbook_Lines, 7);
    m_user.PutInt(US_Colorbook_Increment, 20);
    m_values.printerProfileName = "matt.icm";
    // Answers the one range message that the step of 0 brings up at the first OK. A second message
    // would make the asked count at the end 2.
    m_messages.Expect(AFX_IDP_PARSE_INT_RANGE, IDOK);
    const BOOL ok = Run([&](CColorBookDlg& dlg) {
        EXPECT_EQ(Text(dlg, IDC_BOOK_LINES), "7");
        EXPECT_EQ(Text(dlg, IDC_BOOK_HUE_STEP), "20");
        EXPECT_EQ(Text(dlg, IDC_BOOK_PROFILE_NAME), "matt.icm");
        EXPECT_EQ(Text(dlg, IDC_BOOK_PAGE_COUNT), "19");  // 1 + 359 / 20 + 1
        Type(dlg, IDC_BOOK_HUE_STEP, "0");
        Click(dlg, IDOK);
        // Refused once, with nothing stored, and the focus on the step.
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), dlg.GetDlgItemWidget(IDC_BOOK_HUE_STEP));
        EXPECT_EQ(Stored("ColorbookIncrement"), "20");
        // The same dialog goes on after the refusal, so the second OK shows that a refused one
        // leaves it fully usable.
        Type(dlg, IDC_BOOK_HUE_STEP, "30");
        Type(dlg, IDC_BOOK_LINES, "12");
        Click(dlg, IDC_BOOK_HUE_RANGE);
        Type(dlg, IDC_BOOK_FIRST_HUE, "30");
        Type(dlg, IDC_BOOK_LAST_HUE, "90");
        SetCheck(dlg, IDC_BOOK_USE_PROFILE, false);
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_EQ(Stored("ColorbookLines"), "12");
    EXPECT_EQ(Stored("ColorbookIncrement"), "30");
    // The accepted values come back to the caller as well as going to the file; hueChoice 1 stands
    // for the range. The grey page was never clicked, so it keeps its default of true.
    EXPECT_EQ(m_values.lines, 12);
    EXPECT_EQ(m_values.hueStep, 30);
    EXPECT_EQ(m_values.hueChoice, 1);
    EXPECT_EQ(m_values.firstHue, 30);
    EXPECT_EQ(m_values.lastHue, 90);
    EXPECT_FALSE(m_values.usePrinterProfile);
    EXPECT_TRUE(m_values.grayPage);
}

TEST_F(ColorBookTest, TheCallersValuesAreShownAndCancelKeepsThem) {
    // Each value set here is the opposite of its default or a different number, so a dialog that
    // ignored the caller would fail the checks below.
    m_values.grayPage = FALSE;
    m_values.hueChoice = 1;
    m_values.firstHue = 30;
    m_values.lastHue = 90;
    m_values.usePrinterProfile = FALSE;
    m_user.PutInt(US_Colorbook_Increment, 30);
    EXPECT_FALSE(Run([&](CColorBookDlg& dlg) {
        EXPECT_FALSE(Button(dlg, IDC_BOOK_GRAY_PAGE)->isChecked());
        EXPECT_TRUE(Button(dlg, IDC_BOOK_HUE_RANGE)->isChecked());
        EXPECT_FALSE(Button(dlg, IDC_BOOK_USE_PROFILE)->isChecked());
        EXPECT_EQ(Text(dlg, IDC_BOOK_FIRST_HUE), "30");
        EXPECT_EQ(Text(dlg, IDC_BOOK_LAST_HUE), "90");
        // The count shows which step is used: the stored 30 gives 60 / 30 + 1 = 3 pages, while the
        // 15 in m_values would give 60 / 15 + 1 = 5.
        EXPECT_EQ(Text(dlg, IDC_BOOK_PAGE_COUNT), "3");
        Type(dlg, IDC_BOOK_HUE_STEP, "10");
        Click(dlg, IDCANCEL);
    }));
    // Neither the stored 30 that was shown nor the typed 10 reaches the caller on Cancel.
    EXPECT_EQ(m_values.hueStep, 15);
    EXPECT_EQ(Stored("ColorbookIncrement"), "30");
}

class GridPatchTest : public ColorBookTest {
protected:
    // A patch dialog of the book's default grid; it deletes itself when closed.
    CGridPatchDlg* Open(int lines = 9, int step = 15) {
        // Made with new and never deleted here, because the dialog owns its own lifetime. The line
        // count serves for both sides of the grid.
        auto* patch = new CGridPatchDlg(lines, lines, step);
        EXPECT_TRUE(patch->Create(IDD_GRID_PATCH)) << patch->GetCreateError().c_str();
        return patch;
    }
    // The events are run so that a deletion put off by the close happens now. The pointer must not
    // be used after this call.
    static void Close(CGridPatchDlg* patch) {
        Click(*patch, IDCANCEL);
        QCoreApplication::processEvents();
    }
    // Joins L, a, b and chroma into one text, so a single comparison checks all four and a failure
    // shows them together.
    static std::string Lab(const CWnd& w) {
        return Text(w, IDC_PATCH_L) + " " + Text(w, IDC_PATCH_A) + " " + Text(w, IDC_PATCH_B) + " " + Text(w, IDC_PATCH_CHROMA);
    }
};

TEST_F(GridPatchTest, RowLettersAndLabTexts) {
    struct Case {
        const char* what;
        bool gray;
        const char *hue, *column, *letter;
        const char *shown, *lab;
    } cases[] = {
        // L = 255 / 10 x 9 = 230 is L* 90; chroma 127 / 9 = 14 at the first row.
        {"hue 0, first patch", false, "0", "0", "A", "A", "90 14 0 14"},
        {"hue 90 turns a* into b*", false, "90", "0", "A", "A", "90 0 14 14"},
        {"b is the second row", false, "0", "0", "b", "B", "90 28 0 28"},
        {"I is the last of 9 rows", false, "0", "0", "I", "I", "90 127 0 127"},
        {"z is no row of 9: the first", false, "0", "0", "z", "A", "90 14 0 14"},
        {"an empty letter is the first row", false, "0", "0", "", "A", "90 14 0 14"},
        {"the grey page has no colour", true, "0", "0", "A", "A", "100 0 0 0"},
        {"the grey page's last patch is black", true, "0", "8", "I", "I", "0 0 0 0"},
    };
    for (const Case& c : cases) {
        CGridPatchDlg* patch = Open();
        // The grey page is chosen before the column and row are typed, so the texts are worked out
        // for that page. Its 9 x 9 patches run from white at column 0, row A to black at column 8,
        // row I.
        if (c.gray) Click(*patch, IDC_PATCH_GRAY_PAGE);
        EXPECT_EQ(Enabled(*patch, IDC_PATCH_HUE), !c.gray) << c.what;
        Type(*patch, IDC_PATCH_HUE, c.hue);
        Type(*patch, IDC_PATCH_COLUMN, c.column);
        Type(*patch, IDC_PATCH_ROW, c.letter);
        EXPECT_EQ(Text(*patch, IDC_PATCH_ROW), c.shown) << c.what;
        EXPECT_EQ(Lab(*patch), c.lab) << c.what;
        Close(patch);
    }
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

TEST_F(GridPatchTest, SpinsStepHueColumnsAndRows) {
    CGridPatchDlg* patch = Open(9, 30);
    // Step(+1) stands for a click on the up arrow and Step(-1) for one on the down arrow.
    auto spin = [&](int id) { return qobject_cast<CtlUpDown*>(patch->GetDlgItemWidget(id)); };
    spin(IDC_PATCH_HUE_SPIN)->Step(+1);
    EXPECT_EQ(Text(*patch, IDC_PATCH_HUE), "30");  // by the hue step
    EXPECT_EQ(Text(*patch, IDC_PATCH_B), "7");     // sin 30 x 14.1
    Type(*patch, IDC_PATCH_COLUMN, "3");
    spin(IDC_PATCH_COLUMN_SPIN)->Step(+1);          // the up arrow goes to the lighter column
    EXPECT_EQ(Text(*patch, IDC_PATCH_COLUMN), "2");
    spin(IDC_PATCH_COLUMN_SPIN)->Step(-1);
    spin(IDC_PATCH_COLUMN_SPIN)->Step(-1);
    EXPECT_EQ(Text(*patch, IDC_PATCH_COLUMN), "4");
    // Up moves the row on through the alphabet, from A to C, whereas up lowers the column number.
    // Row C has chroma 3 x 127 / 9 = 42.
    spin(IDC_PATCH_ROW_SPIN)->Step(+1);
    spin(IDC_PATCH_ROW_SPIN)->Step(+1);
    EXPECT_EQ(Text(*patch, IDC_PATCH_ROW), "C");
    EXPECT_EQ(Text(*patch, IDC_PATCH_CHROMA), "42");
    // A hue typed out of range never prompts; the last valid one is kept.
    Type(*patch, IDC_PATCH_HUE, "400");
    // Typing 400 passes through 4 and 40, so 40 is the last valid hue. Chroma doesn't depend on
    // the hue; the check shows that the texts stay filled.
    EXPECT_EQ(Text(*patch, IDC_PATCH_CHROMA), "42");
    EXPECT_EQ(m_messages.AskedCount(), 0u);
    Close(patch);
}

TEST_F(GridPatchTest, PatchDialogsWorkWhileTheBookIsOpenAndOutliveIt) {
    Run([&](CColorBookDlg& dlg) {
        // The patches take the line count as it stands in the field, with no OK before: the 5
        // typed here decides which row letters they accept below.
        Type(dlg, IDC_BOOK_LINES, "5");
        Click(dlg, IDC_BOOK_SHOW_PATCH);
        Click(dlg, IDC_BOOK_SHOW_PATCH);
        std::vector<CGridPatchDlg*> patches = OpenPatches();
        ASSERT_EQ(patches.size(), 2u);
        // A click of the window system reaches a patch dialog past the modal book.
        QWidget* gray = patches[0]->GetDlgItemWidget(IDC_PATCH_GRAY_PAGE);
        // The click goes to the native window, not the widget, because Qt blocks input for a modal
        // dialog on that path. A direct click() on the button would work even if the patch were
        // blocked.
        QWindow* window = gray->window()->windowHandle();
        // A window not yet exposed may not take the click, so the test waits for it first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(window, Qt::LeftButton, {}, gray->mapTo(gray->window(), gray->rect().center()));
        EXPECT_TRUE(Button(*patches[0], IDC_PATCH_GRAY_PAGE)->isChecked());
        EXPECT_EQ(Text(*patches[0], IDC_PATCH_CHROMA), "0");
        // The grid has the book's lines: row E is its last.
        Type(*patches[1], IDC_PATCH_ROW, "e");
        EXPECT_EQ(Text(*patches[1], IDC_PATCH_ROW), "E");
        // F would be the sixth row of 5, so the field falls back to A.
        Type(*patches[1], IDC_PATCH_ROW, "f");
        EXPECT_EQ(Text(*patches[1], IDC_PATCH_ROW), "A");
        Click(dlg, IDCANCEL);
    });
    // Looked up again after the modal call has returned, so the list shows which windows are still
    // open without the book.
    std::vector<CGridPatchDlg*> patches = OpenPatches();
    ASSERT_EQ(patches.size(), 2u);
    for (CGridPatchDlg* patch : patches) Close(patch);
    EXPECT_TRUE(OpenPatches().empty());
}

TEST_F(GridPatchTest, DISABLED_ScreenshotOfTheBookWithAPatchDialog) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    m_values.printerProfileName = "matt.icm";
    Run([&](CColorBookDlg& dlg) {
        Click(dlg, IDC_BOOK_SHOW_PATCH);
        std::vector<CGridPatchDlg*> patches = OpenPatches();
        ASSERT_EQ(patches.size(), 1u);
        QWidget* book = dlg.GetSafeHwnd()->window();
        QWidget* patch = patches[0]->GetSafeHwnd()->window();
        // Puts the patch 10 pixels to the right of the book, so neither window hides the other in
        // the picture.
        patch->move(book->frameGeometry().topRight() + QPoint(10, 0));
        Type(*patches[0], IDC_PATCH_ROW, "c");
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({book, patch}, folder, "color_book_with_patch.png"));
        Click(dlg, IDCANCEL);
    });
    // Cancel closed only the book; the patch must be closed here or it would stay open for the
    // next test.
    for (CGridPatchDlg* patch : OpenPatches()) Close(patch);
}

}  // namespace
