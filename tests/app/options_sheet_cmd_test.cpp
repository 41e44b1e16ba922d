// The options command with the real sheet, driven by control id: lengths typed or left alone in any
// unit and checked against the device's bounds as shown, the marks' switches, the display and print log
// entries, and what reaches the user settings file after OK and after Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>

#include "dialogs/options_sheet.h"
#include "dialogs/print_log_page.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/config_folder.h"
#include "platform/base/paths.h"
#include "platform/ui/modal_script.h"
#include "resources/common/framework_ids.h"
#include "resources/common/measure_ids.h"
#include "resources/qvui7/app_commands_ids.h"
#include "resources/qvui7/options_pages_ids.h"
#include "tests/app/app_cmd_fakes.h"
#include "tests/app/orva_fixture.h"

namespace {

// The built-in units: mm, cm, inch, pt.
enum { kMm, kCm, kInch };
// The positions of the pages in the sheet, as Show() passes them to SetActivePage. They must
// follow the sheet's own page order.
enum { kJobSizePage, kPrintMarksPage, kDisplayPage, kInterpreterPage, kPrintLogPage, kInstrumentPage, kCuttingPage };

// A control of another class gives null here and the helpers below use the result at once, so the
// id must be that of a line edit.
QLineEdit* Edit(CWnd& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id)); }
std::string Text(CWnd& page, int id) { return Edit(page, id)->text().toStdString(); }
// As the operator types: the edit's text replaced and marked modified.
void Type(CWnd& page, int id, const char* text) {
    QLineEdit* edit = Edit(page, id);
    edit->selectAll();
    // Real key strokes set the edit's modified flag, which setText would clear, and that flag
    // separates a typed length from an untouched one. Empty text sends no keys at all, so the
    // selection is deleted instead.
    if (*text) QTest::keyClicks(edit, text);
    else QTest::keyClick(edit, Qt::Key_Delete);
}
// A disabled button ignores click(), so a test that works a greyed control sees no change rather
// than an error.
void Click(CWnd& page, int id) { qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->click(); }
bool Checked(CWnd& page, int id) { return qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->isChecked(); }
bool Enabled(CWnd& page, int id) { return page.GetDlgItemWidget(id)->isEnabled(); }
// Setting the index from code does not emit activated, which Qt reserves for a choice by the user,
// so it is emitted by hand to make the page react.
void PickUnit(CWnd& page, int id, int unit) {
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItemWidget(id));
    combo->setCurrentIndex(unit);
    emit combo->activated(unit);
}

// Registers the real options sheet and replaces the start of the log viewer by a recorder. A test
// calls StartWith once, then RunSheet with a script that edits pages and ends the sheet, and
// afterwards compares the user settings and the messages shown.
class OptionsSheetCmdTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        m_previous = GetSettingsDialogs();
        CSettingsDialogs dialogs;
        dialogs.runOptionsSheet = &RunOptionsSheet;
        SetSettingsDialogs(dialogs);
        // The recorder refers to this fixture, so it must be taken out again in TearDown before
        // the fixture is destroyed. Its answer comes from viewerStarts and can be changed while a
        // sheet is open.
        m_previousStart = CPrintLogPage::SetViewerStart([this](const CString& program, const CString& argument,
                                                               const CString& folder) {
            starts.push_back({program.str(), argument.str(), folder.str()});
            return viewerStarts;
        });
    }
    void TearDown() override {
        // Scripts left over from a failed test are dropped, so they cannot run in a modal window
        // of the next one.
        AfxClearModalScripts();
        CPrintLogPage::SetViewerStart(m_previousStart);
        SetSettingsDialogs(m_previous);
        OrvaAppTest::TearDown();
    }
    // Starts the program with a printer of that largest size (pixels at 360 dpi), in centimetres.
    void StartWith(CPrintSize largest, const std::string& user = "") {
        device->drivers["Proofer"] = CFakeDriver{0, 360, 360, largest};
        // The text ends inside the Job section, so entries at the front of user belong to Job
        // until a new section header follows. Unit=1 is kCm.
        WriteUser("[User]\nPrintEnvironment=Proofer\n[Job]\nUnit=1\n" + user);
        ASSERT_TRUE(Start());
        app->SetCmdDevice(std::make_unique<CRecordingCmdDevice>(m_log));
        // Messages from the start-up are left out of AskedIds() by remembering how many there
        // were.
        m_askedAtStart = messages.AskedCount();
    }
    // Runs the options command; the script works the sheet and ends it.
    void RunSheet(const std::function<void(COptionsSheet&)>& script) {
        AfxQueueModalScript([script](CWnd& w) { script(static_cast<COptionsSheet&>(w)); });
        ASSERT_TRUE(app->OnCmdMsg(ID_OPTIONS, CN_COMMAND, nullptr, nullptr));
        // A script still in the queue means that no modal window took it, so the checks inside it
        // never ran.
        EXPECT_FALSE(AfxHasModalScript());
    }
    // OK; when it is refused (with a message) the sheet is cancelled, so that it never waits for an operator.
    void Ok(COptionsSheet& sheet) {
        // A refusal is recognised by the message count having grown, not by the sheet's state. The
        // caller still has to check whether the values were stored.
        const size_t asked = messages.AskedCount();
        sheet.PressButton(PSBTN_OK);
        if (messages.AskedCount() != asked) sheet.PressButton(PSBTN_CANCEL);
    }
    // Leaving the current page can be refused when it holds a bad value, so the switch is checked
    // before the page is handed out.
    static CWnd& Show(COptionsSheet& sheet, int index) {
        EXPECT_TRUE(sheet.SetActivePage(index));
        return *sheet.GetPage(index);
    }
    // The messages since the start-up.
    std::vector<unsigned> AskedIds() const {
        std::vector<unsigned> ids;
        const std::vector<CMessageRequest> asked = messages.Asked();
        for (size_t i = m_askedAtStart; i < asked.size(); ++i) ids.push_back(asked[i].stringId);
        return ids;
    }
    // The whole file as text, so that a comparison before and after a sheet catches any entry that
    // was touched.
    std::string UserIni() const {
        std::ifstream in(GetUserIniPath().str());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    struct ViewerRun {
        std::string program, argument, folder;
        bool operator==(const ViewerRun&) const = default;
    };
    std::vector<ViewerRun> starts;
    bool viewerStarts = true;

private:
    std::vector<std::string> m_log;
    size_t m_askedAtStart = 0;
    CSettingsDialogs m_previous;
    CPrintLogPage::ViewerStart m_previousStart;
};

// 54.321 cm wide at most: 7699 pixels at 360 dpi, 38495 in 1/1800 inch.
constexpr int kMaxWidth = 38495;

// Lengths are stored in 1/1800 inch but edited in a unit with few decimals. An untouched edit must
// therefore keep the stored number and not be read back: 9001 is 12.7014 cm, is shown as 12.71,
// and reading that would give 9007. A typed length is converted in the unit in force at OK: 20 cm
// is 20 / 2.54 * 1800 = 14173.
TEST_F(OptionsSheetCmdTest, LengthExchanges) {
    const struct Case {
        const char* name;
        std::function<void(CWnd& page)> work;
        bool accepted;
        const char* width;    // IniJobWidth after the sheet: "09001" when it was not written
        const char* marginX;  // IniMarginX after the sheet
    } cases[] = {
        {"untouched values stay exact", [](CWnd&) {}, true, "09001", "1001"},
        {"a typed width in the group's unit", [](CWnd& p) { Type(p, IDC_JOB_WIDTH, "20"); }, true, "14173", "1001"},
        {"a typed 10 read in the unit chosen after it",
         [](CWnd& p) {
             // The unit change must not rewrite typed text. The 10 stays and is read as 10 inches,
             // 10 * 1800 = 18000.
             Type(p, IDC_JOB_WIDTH, "10");
             PickUnit(p, IDC_JOB_WIDTH_UNIT, kInch);
             EXPECT_EQ(Text(p, IDC_JOB_WIDTH), "10");
         },
         true, "18000", "1001"},
        {"an untouched width converted into the new unit",
         [](CWnd& p) {
             // Untouched text follows the unit: 9001 is 127.014 mm, shown rounded up as 127.1,
             // while the stored number is left alone.
             PickUnit(p, IDC_JOB_WIDTH_UNIT, kMm);
             EXPECT_EQ(Text(p, IDC_JOB_WIDTH), "127.1");
         },
         true, "09001", "1001"},
        {"the maximum as shown, typed back",
         [](CWnd& p) {
             // Going to automatic and back puts the maximum into the edit. 38495 is 54.3207 cm,
             // shown as 54.33; typed back, that would be 38502, above the limit, yet it is
             // accepted and stored as 38495.
             Click(p, IDC_JOB_WIDTH_AUTO);
             Click(p, IDC_JOB_WIDTH_AUTO);
             EXPECT_EQ(Text(p, IDC_JOB_WIDTH), "54.33");
             Type(p, IDC_JOB_WIDTH, "54.33");
         },
         true, "38495", "1001"},
        {"above the maximum as shown", [](CWnd& p) { Type(p, IDC_JOB_WIDTH, "54.34"); }, false, "09001", "1001"},
        {"below the minimum as shown", [](CWnd& p) { Type(p, IDC_JOB_WIDTH, "2.53"); }, false, "09001", "1001"},
        {"the minimum typed as shown", [](CWnd& p) { Type(p, IDC_JOB_WIDTH, "2.54"); }, true, "1800", "1001"},
        {"text typed in another group survives a unit change",
         [](CWnd& p) {
             // The margin is typed before its own unit changes, so the 3 is read as inches and
             // gives 5400. The width keeps centimetres, since the height's unit is a separate one,
             // and gives 14173.
             Type(p, IDC_JOB_MARGIN_X, "3");
             Type(p, IDC_JOB_WIDTH, "20");
             PickUnit(p, IDC_JOB_HEIGHT_UNIT, kInch);
             PickUnit(p, IDC_JOB_MARGIN_UNIT, kInch);
             EXPECT_EQ(Text(p, IDC_JOB_WIDTH), "20");
             EXPECT_EQ(Text(p, IDC_JOB_MARGIN_X), "3");
         },
         true, "14173", "5400"},
        {"and an automatic switch",
         [](CWnd& p) {
             // Here the margin stays in centimetres: 3 / 2.54 * 1800 is 2126 after rounding. The
             // width comes back as 9001 without its zero, which shows that it was written again
             // with the same value.
             Type(p, IDC_JOB_MARGIN_X, "3");
             Click(p, IDC_JOB_HEIGHT_AUTO);
             EXPECT_EQ(Text(p, IDC_JOB_MARGIN_X), "3");
         },
         true, "9001", "2126"},
        {"a width switched to automatic", [](CWnd& p) { Click(p, IDC_JOB_WIDTH_AUTO); }, true, "-1", "1001"},
        {"not a number", [](CWnd& p) { Type(p, IDC_JOB_MARGIN_X, "3 cm"); }, false, "09001", "1001"},
    };
    // The program starts once for the whole table; the user settings are rewritten before each
    // case so that no case sees the results of another.
    StartWith({7699, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = AskedIds().size();
        // The leading zero in 09001 is a marker: it reads as the same number but disappears as
        // soon as the entry is written.
        WriteUser("[User]\nPrintEnvironment=Proofer\n[Job]\nUnit=1\nWidth=09001\nHeight=-1\nMarginX=1001\n");
        RunSheet([&](COptionsSheet& sheet) {
            CWnd& page = Show(sheet, kJobSizePage);
            EXPECT_EQ(Text(page, IDC_JOB_WIDTH), "12.71");
            EXPECT_TRUE(Checked(page, IDC_JOB_HEIGHT_AUTO));
            // Visibility is asked relative to the page, so the answer does not depend on the sheet
            // itself being on the screen.
            EXPECT_FALSE(page.GetDlgItemWidget(IDC_JOB_MEDIA_SIZE)->isVisibleTo(page.GetSafeHwnd()));
            c.work(page);
            Ok(sheet);
        });
        EXPECT_EQ(UserEntry("Job", "Width"), c.width);
        EXPECT_EQ(UserEntry("Job", "MarginX"), c.marginX);
        const std::vector<unsigned> ids = AskedIds();
        // Just the messages of this case: none when the sheet is accepted, exactly one when it is
        // refused.
        const std::vector<unsigned> shown(ids.begin() + long(asked), ids.end());
        EXPECT_EQ(shown.size(), c.accepted ? 0u : 1u);
    }
    // The range named as shown: the minimum rounded down, the maximum rounded up.
    bool named = false;
    // The flag is overwritten by each range message, so the last one decides.
    for (const CMessageRequest& request : messages.Asked())
        if (request.stringId == AFX_IDP_PARSE_REAL_RANGE) named = request.text.str().find("2.54 to 54.33") != std::string::npos;
    EXPECT_TRUE(named);
}

// A largest height of 0 means no limit. 5000 cm is 5000 / 2.54 * 1800 = 3543307, which must be
// neither refused nor cut down.
TEST_F(OptionsSheetCmdTest, WithoutAMaximumHeightAnyHeightFromTheMinimumIsTaken) {
    StartWith({7699, 0}, "Height=-1\n");
    RunSheet([&](COptionsSheet& sheet) {
        CWnd& page = Show(sheet, kJobSizePage);
        Click(page, IDC_JOB_HEIGHT_AUTO);
        Type(page, IDC_JOB_HEIGHT, "5000");
        Ok(sheet);
    });
    EXPECT_EQ(UserEntry("Job", "Height"), "3543307");
    EXPECT_TRUE(AskedIds().empty());
}

// The edits of the ink strip depend on two switches, the one for all marks and the strip's own,
// and are enabled only while both are on. The settings begin with the first off and the second on,
// so that the first can be seen to win.
TEST_F(OptionsSheetCmdTest, PrintMarksGreyWithTheMarksSwitchAndAreStoredAfterOk) {
    StartWith({7699, 0}, "[PrintMarks]\nEnable=0\nInkControlEnable=1\nDistance=1800\nInkControlWidth=900\n");
    RunSheet([&](COptionsSheet& sheet) {
        CWnd& page = Show(sheet, kPrintMarksPage);
        const int marks[] = {IDC_MARKS_DISTANCE, IDC_MARKS_CROP_THICKNESS, IDC_MARKS_CROP_LENGTH, IDC_MARKS_HEADING,
                             IDC_MARKS_CUT, IDC_MARKS_CROP_INWARD, IDC_MARKS_INK_ON};
        for (int id : marks) EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_FALSE(Enabled(page, IDC_MARKS_INK_WIDTH)) << "greyed whatever the strip's switch says";
        Click(page, IDC_MARKS_ON);
        for (int id : marks) EXPECT_TRUE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_MARKS_INK_WIDTH));
        EXPECT_TRUE(Enabled(page, IDC_MARKS_INK_DISTANCE));
        // Switched off here and on again below, so the stored InkControlEnable is expected to
        // remain 1.
        Click(page, IDC_MARKS_INK_ON);
        EXPECT_FALSE(Enabled(page, IDC_MARKS_INK_WIDTH));
        EXPECT_FALSE(Enabled(page, IDC_MARKS_INK_DISTANCE));
        Click(page, IDC_MARKS_INK_ON);
        EXPECT_EQ(Text(page, IDC_MARKS_DISTANCE), "2.54");
        // Each edit of the strip's group keeps its own flag; a unit change keeps the switches.
        Type(page, IDC_MARKS_INK_DISTANCE, "1");
        Click(page, IDC_MARKS_CROP_INWARD);
        PickUnit(page, IDC_MARKS_INK_UNIT, kInch);
        EXPECT_EQ(Text(page, IDC_MARKS_INK_WIDTH), "0.500");
        EXPECT_EQ(Text(page, IDC_MARKS_INK_DISTANCE), "1");
        EXPECT_TRUE(Checked(page, IDC_MARKS_ON));
        EXPECT_TRUE(Checked(page, IDC_MARKS_CROP_INWARD));
        // This group is still in centimetres: 1 / 2.54 * 1800 rounds to 709.
        Type(page, IDC_MARKS_HEADING, "1");
        Ok(sheet);
    });
    EXPECT_EQ(UserEntry("PrintMarks", "Enable"), "1");
    EXPECT_EQ(UserEntry("PrintMarks", "CropMarkInside"), "1");
    EXPECT_EQ(UserEntry("PrintMarks", "InkControlEnable"), "1");
    EXPECT_EQ(UserEntry("PrintMarks", "Distance"), "1800");
    EXPECT_EQ(UserEntry("PrintMarks", "InkControlWidth"), "900");
    EXPECT_EQ(UserEntry("PrintMarks", "InkControlDistanceImage"), "1800");
    EXPECT_EQ(UserEntry("PrintMarks", "HeadingHeight"), "709");
}

// The same edits run twice, first ended by Cancel and then by OK, so the stored values of the
// second run prove that the first was able to change something.
TEST_F(OptionsSheetCmdTest, OkStoresEveryEntryOfThePagesAndCancelNone) {
    StartWith({7699, 7000}, "Width=9001\nHeight=9002\nMarginX=1\nMarginY=2\n[Window]\nShowImages=1\nShowRulers=1\n"
                            "[Snapshots]\nAutoUpdate=1\nSnapshotSize=200\nThumbnailSize=50\nCache=1024\n");
    const auto work = [&](COptionsSheet& sheet) {
        CWnd& size = Show(sheet, kJobSizePage);
        Type(size, IDC_JOB_WIDTH, "20");
        Type(size, IDC_JOB_HEIGHT, "30");
        Type(size, IDC_JOB_MARGIN_X, "1");
        Type(size, IDC_JOB_MARGIN_Y, "2");
        CWnd& marks = Show(sheet, kPrintMarksPage);
        Click(marks, IDC_MARKS_ON);
        CWnd& display = Show(sheet, kDisplayPage);
        // The general unit is changed after the lengths were typed on another page. They are still
        // read in centimetres: 30 cm becomes 21260 and not 54000, while Unit is stored as 2.
        PickUnit(display, IDC_DISPLAY_UNIT, kInch);
        Click(display, IDC_DISPLAY_IMAGES_MODE2);
        Click(display, IDC_DISPLAY_RULERS);
        Click(display, IDC_DISPLAY_AUTO_UPDATE);
        Type(display, IDC_DISPLAY_SNAPSHOT_SIZE, "300");
        Type(display, IDC_DISPLAY_THUMBNAIL_SIZE, "60");
        Type(display, IDC_DISPLAY_SNAPSHOT_CACHE, "2048");
        CWnd& log = Show(sheet, kPrintLogPage);
        // The log had no path, so switching it on supplies PRINT.LOG in the configuration folder,
        // which is the value checked at the end.
        Click(log, IDC_PRINT_LOG_ON);
    };
    const std::string before = UserIni();
    RunSheet([&](COptionsSheet& sheet) {
        work(sheet);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(UserIni(), before) << "a cancelled sheet writes nothing";
    RunSheet([&](COptionsSheet& sheet) {
        work(sheet);
        Ok(sheet);
    });
    const struct {
        const char *section, *key, *value;
    } stored[] = {
        {"Job", "Width", "14173"},          {"Job", "Height", "21260"},         {"Job", "MarginX", "709"},
        {"Job", "MarginY", "1417"},         {"Job", "Unit", "2"},               {"PrintMarks", "Enable", "1"},
        {"Window", "ShowImages", "2"},      {"Window", "ShowRulers", "0"},      {"Snapshots", "AutoUpdate", "0"},
        {"Snapshots", "SnapshotSize", "300"}, {"Snapshots", "ThumbnailSize", "60"}, {"Snapshots", "Cache", "2048"},
    };
    for (const auto& entry : stored) EXPECT_EQ(UserEntry(entry.section, entry.key), entry.value) << entry.key;
    EXPECT_EQ(UserEntry("Program", "PrintLog"), BuildFileName(GetConfigFolder().c_str(), "PRINT.LOG").str());
}

// The range is checked on leaving the page, so the switch fails and the display page stays active.
// Cancel must not check again: exactly one message is expected although the bad 101 is still in
// the edit.
TEST_F(OptionsSheetCmdTest, DisplayValuesOutsideTheirRangesKeepTheOperatorOnThePage) {
    StartWith({7699, 0}, "[Snapshots]\nSnapshotSize=200\nThumbnailSize=50\nCache=1024\n");
    RunSheet([&](COptionsSheet& sheet) {
        CWnd& display = Show(sheet, kDisplayPage);
        Type(display, IDC_DISPLAY_THUMBNAIL_SIZE, "101");
        EXPECT_FALSE(sheet.SetActivePage(kPrintLogPage));
        EXPECT_EQ(sheet.GetActiveIndex(), kDisplayPage);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(AskedIds(), (std::vector<unsigned>{AFX_IDP_PARSE_INT_RANGE}));
}

TEST_F(OptionsSheetCmdTest, ThePrintLogOnAndOff) {
    // Spaces, an apostrophe and double quotes in the name show that the path survives the settings
    // file and reaches the viewer as one unaltered argument.
    const std::string log = BuildFileName(GetConfigFolder().c_str(), "it's a \"log\" of prints.tsv").str();
    StartWith({7699, 0}, "[Program]\nPrintLog=" + log + "\n");
    // The file has to exist before the sheet opens, as the view button is greyed for a log that is
    // not there.
    std::ofstream(log) << "job\t1\n";
    RunSheet([&](COptionsSheet& sheet) {
        CWnd& page = Show(sheet, kPrintLogPage);
        EXPECT_TRUE(Checked(page, IDC_PRINT_LOG_ON));
        EXPECT_EQ(Text(page, IDC_PRINT_LOG_PATH), log);
        EXPECT_EQ(Text(page, IDC_PRINT_LOG_VIEWER), "xdg-open");
        EXPECT_TRUE(Enabled(page, IDC_PRINT_LOG_VIEW));
        // A viewer that does not start is not remembered, whether the process cannot be made or the
        // recorded start says no.
        const CPrintLogPage::ViewerStart recorder = CPrintLogPage::SetViewerStart({});
        Type(page, IDC_PRINT_LOG_VIEWER, "/nonexistent/viewer");
        Click(page, IDC_PRINT_LOG_VIEW);
        EXPECT_EQ(UserEntry("Program", "PrintLogViewer"), "");
        CPrintLogPage::SetViewerStart(recorder);
        viewerStarts = false;
        Type(page, IDC_PRINT_LOG_VIEWER, "/opt/viewer");
        Click(page, IDC_PRINT_LOG_VIEW);
        EXPECT_EQ(UserEntry("Program", "PrintLogViewer"), "");
        viewerStarts = true;
        // An empty viewer falls back to xdg-open, which is shown in the edit and, once started,
        // remembered. The entry is already in the settings while the sheet is still open, so it
        // does not wait for OK.
        Type(page, IDC_PRINT_LOG_VIEWER, "");
        Click(page, IDC_PRINT_LOG_VIEW);
        EXPECT_EQ(Text(page, IDC_PRINT_LOG_VIEWER), "xdg-open");
        EXPECT_EQ(UserEntry("Program", "PrintLogViewer"), "xdg-open");
        // Switching the log off clears the path and greys all that works on it; OK then stores an
        // empty entry.
        Click(page, IDC_PRINT_LOG_ON);
        EXPECT_EQ(Text(page, IDC_PRINT_LOG_PATH), "");
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_PATH));
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_CHOOSE));
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_VIEW));
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_DELETE));
        Ok(sheet);
    });
    const std::string folder = SplitPathName(log.c_str()).str();
    // The failed start of /opt/viewer is listed too, because the recorder notes a call before it
    // answers. The attempt made without the recorder does not appear.
    EXPECT_EQ(starts, (std::vector<ViewerRun>{{"/opt/viewer", log, folder}, {"xdg-open", log, folder}}));
    EXPECT_EQ(UserEntry("Program", "PrintLog"), "");
    // On again with no path: PRINT.LOG in the configuration folder, which does not exist yet.
    RunSheet([&](COptionsSheet& sheet) {
        CWnd& page = Show(sheet, kPrintLogPage);
        Click(page, IDC_PRINT_LOG_ON);
        EXPECT_EQ(Text(page, IDC_PRINT_LOG_PATH), BuildFileName(GetConfigFolder().c_str(), "PRINT.LOG").str());
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_VIEW));
        EXPECT_FALSE(Enabled(page, IDC_PRINT_LOG_DELETE));
        Ok(sheet);
    });
    EXPECT_EQ(UserEntry("Program", "PrintLog"), BuildFileName(GetConfigFolder().c_str(), "PRINT.LOG").str());
}

// The stored instrument 1001 is the first in the list and the choice at index 2 is stored as 92,
// so the entry holds an instrument's id and not its list position. The port is untouched and must
// come through both runs unchanged.
TEST_F(OptionsSheetCmdTest, TheInstrumentPageStoresItsChoiceAfterOkOnly) {
    StartWith({7699, 7000}, "[Colorimeter]\nId=1001\nPort=sim\nNoBeep=0\n");
    const auto work = [&](COptionsSheet& sheet) {
        CWnd& page = Show(sheet, kInstrumentPage);
        auto* instrument = qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_XRITE_INSTRUMENT));
        // A failed assertion in a lambda leaves the lambda alone, so the caller still goes on to
        // end the sheet.
        ASSERT_EQ(instrument->currentIndex(), 0);
        instrument->setCurrentIndex(2);
        Click(page, IDC_XRITE_NOBEEP);
    };
    const std::string before = UserIni();
    RunSheet([&](COptionsSheet& sheet) {
        work(sheet);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(UserIni(), before);
    RunSheet([&](COptionsSheet& sheet) {
        work(sheet);
        Ok(sheet);
    });
    EXPECT_EQ(UserEntry("Colorimeter", "Id"), "92");
    EXPECT_EQ(UserEntry("Colorimeter", "NoBeep"), "1");
    EXPECT_EQ(UserEntry("Colorimeter", "Port"), "sim");
}

TEST_F(OptionsSheetCmdTest, TheInstrumentPageRefusesAPortTypedWrongButNotOneLeftAsStored) {
    StartWith({7699, 7000}, "[Colorimeter]\nId=92\nPort=\n");
    RunSheet([&](COptionsSheet& sheet) {
        Show(sheet, kInstrumentPage);
        // The empty stored port is kept as it is.
        EXPECT_TRUE(sheet.SetActivePage(kCuttingPage));
        CWnd& page = Show(sheet, kInstrumentPage);
        Type(page, IDC_XRITE_DEVICE, "ttyS0");
        const size_t asked = messages.AskedCount();
        // The same switch is now refused with one message, because the port has been typed. Cancel
        // then leaves the stored port empty.
        EXPECT_FALSE(sheet.SetActivePage(kCuttingPage));
        EXPECT_EQ(messages.AskedCount(), asked + 1);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(UserEntry("Colorimeter", "Port"), "");
}

}  // namespace
