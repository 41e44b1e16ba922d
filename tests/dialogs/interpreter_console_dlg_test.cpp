// The interpreter console's window, offscreen: a rip's notifications 0 to 8 reach its controls, Cancel
// answers the next poll, a result waits for Close, the layout keeps its margins, and other windows
// get no input while it pumps.
#include "dialogs/interpreter_console_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/program_bundle.h"

namespace {

// The meaning of the two numbers depends on the kind: done and total for progress, the length for
// output, the result code for a result.
PrgNfyHdr Note(int kind, const char* text = nullptr, int64_t a1 = 0, int64_t a2 = 0) {
    PrgNfyHdr h;
    h.kind = kind;
    h.text = text;
    h.arg1 = a1;
    h.arg2 = a2;
    return h;
}

class ConsoleTest : public ::testing::Test {
protected:
    // The bundle comes first because the window is created from its resources. The recorder
    // confirms plain OK boxes by itself, so that a message cannot hold up a test.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        recorder.AcknowledgeOkBoxes(true);
        ASSERT_TRUE(console.Create()) << console.GetCreateError().c_str();
        console.ShowWindow(SW_SHOW);
        // A large free space everywhere, so no warnings get in the way.
        settings.PutString(IniRasterFolder, "/raster");
        console.GetPresenter().SetUserSettings(&settings);
        // The comma in the return statement first stores 2 to the power of 40 bytes, one terabyte,
        // and then returns true for success.
        console.GetPresenter().SetFreeSpace([](const char*, uint64_t& bytes) { return bytes = uint64_t(1) << 40, true; });
        // Runs after the settings and the free-space stub are in place, so the check uses them and
        // not the real disk.
        console.GetPresenter().CheckFreeSpace(true);
    }
    void TearDown() override { console.DestroyWindow(); }

    long Send(PrgNfyHdr h) { return console.OnNotify(&h); }
    QWidget* Item(int id) const { return console.GetDlgItemWidget(id); }
    CString Text(int id) const {
        CString text;
        console.GetDlgItemText(id, text);
        return text;
    }
    int Bar() const { return qobject_cast<QProgressBar*>(Item(IDC_CONSOLE_BAR))->value(); }
    void ClickCancel() { qobject_cast<QAbstractButton*>(Item(IDCANCEL))->click(); }

    // The console is declared last and so is destroyed first. Its presenter holds a pointer to the
    // settings, which must outlive it, and the message scope is still in force while it goes.
    TempDir dir;
    CIniFile settings{dir.file("QvUser.ini").c_str()};
    CMessageRecorder recorder;
    CScopedMessageService scope{recorder};
    CInterpreterConsoleDlg console{50, true};
};

TEST_F(ConsoleTest, ShowsARipFromStartToRows) {
    EXPECT_EQ(Send(Note(PRGNFY_START)), 0);
    Send(Note(PRGNFY_INIT));
    EXPECT_EQ(Text(IDC_CONSOLE_STATUS), "Starting the interpreter...");
    // 100 characters, a line break and 99 more make 200 bytes. The console must answer with that
    // same number, which reports all of the output as taken.
    const std::string output = std::string(100, 'x') + "\n" + std::string(99, 'y');
    EXPECT_EQ(Send(Note(PRGNFY_OUTPUT, output.c_str(), int64_t(output.size()))), long(output.size()));
    EXPECT_EQ(Text(IDC_CONSOLE_OUTPUT), output.c_str());
    Send(Note(PRGNFY_FILEPROGRESS, "/a.ps", 0, 1000));
    Send(Note(PRGNFY_FILEPROGRESS, "/a.ps", 500, 1000));
    EXPECT_EQ(Text(IDC_CONSOLE_STATUS), "Sending the document...");
    EXPECT_EQ(Text(IDC_CONSOLE_TOTAL), "of 1000 bytes");
    EXPECT_EQ(Text(IDC_CONSOLE_COUNT), "500");
    // Sending the document fills the first half of the bar and the rows fill the second: 500 of
    // 1000 bytes gives 25, and later 300 of 600 rows gives 50 + 25 = 75.
    EXPECT_EQ(Bar(), 25);
    Send(Note(PRGNFY_ROWSSTART));
    EXPECT_EQ(Text(IDC_CONSOLE_STATUS), "Rendering...");
    EXPECT_EQ(Send(Note(PRGNFY_POLL)), 0);
    Send(Note(PRGNFY_ROWS, "/a.ps", 300, 600));
    EXPECT_EQ(Bar(), 75);
    EXPECT_EQ(Text(IDC_CONSOLE_TOTAL), "of 600 rows");
    // Greater than 0, not just found: an amount has to stand in front of the unit.
    EXPECT_TRUE(Text(IDC_CONSOLE_RASTER_SPACE).Find("TB free") > 0) << Text(IDC_CONSOLE_RASTER_SPACE).c_str();
    EXPECT_FALSE(Item(IDC_CONSOLE_LOW_SPACE)->isVisible());
    EXPECT_EQ(Send(Note(PRGNFY_END)), 0);
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(ConsoleTest, CancelAnswersTheNextPollAndTheWindowStays) {
    EXPECT_EQ(Send(Note(PRGNFY_POLL)), 0);
    // The click does not close the window or stop anything itself. It is remembered, and the next
    // poll returns 1 where the one before returned 0.
    ClickCancel();
    EXPECT_TRUE(console.GetSafeHwnd()->isVisible());
    EXPECT_EQ(Send(Note(PRGNFY_POLL)), 1);
}

TEST_F(ConsoleTest, AResultWaitsUntilTheOperatorCloses) {
    // The timer must be started before the result is sent, because that call returns only after
    // the button is pressed. By then the same button reads "Close".
    QTimer::singleShot(50, [this] {
        EXPECT_EQ(qobject_cast<QAbstractButton*>(Item(IDCANCEL))->text(), "Close");
        ClickCancel();
    });
    // Closing after a result is not a cancel, so the answer is 0 although the button has the id of
    // Cancel. Result 7 is the empty page.
    EXPECT_EQ(Send(Note(PRGNFY_RESULT, nullptr, 7)), 0);
    EXPECT_EQ(Text(IDC_CONSOLE_STATUS), "The page of the document is empty.");
}

TEST_F(ConsoleTest, OtherWindowsGetNoInputWhileItPumps) {
    QWidget job;
    job.show();
    // The event is posted, not sent, so it waits in the queue until the poll pumps. Qt deletes
    // posted events itself, which is why it is made with new.
    QCoreApplication::postEvent(&job, new QCloseEvent);
    EXPECT_EQ(Send(Note(PRGNFY_POLL)), 0);
    EXPECT_TRUE(job.isVisible()) << "the job window was closed during a rip";
    // A second round of events, outside the console's pump, would deliver a close that had only
    // been put off.
    QCoreApplication::processEvents();
    EXPECT_TRUE(job.isVisible()) << "the held-back close is not delivered later";
    // The console's own button still works while it pumps.
    QTimer::singleShot(0, [this] { ClickCancel(); });
    EXPECT_EQ(Send(Note(PRGNFY_POLL)), 1);
}

TEST_F(ConsoleTest, KeepsItsMarginsWhenResizedAndNeverShrinksBelowItsFirstSize) {
    QWidget* dialog = console.GetSafeHwnd();
    const QSize initial = dialog->size();
    EXPECT_EQ(dialog->minimumSize(), initial);
    // Qt's right() and bottom() are one pixel short of the true edge, so these gaps are one too
    // large. That does no harm as long as they are only compared with each other.
    auto rightGap = [&](int id) { return dialog->width() - Item(id)->geometry().right(); };
    auto bottomGap = [&](int id) { return dialog->height() - Item(id)->geometry().bottom(); };
    const int button = rightGap(IDCANCEL), output = rightGap(IDC_CONSOLE_OUTPUT), bar = rightGap(IDC_CONSOLE_BAR);
    const int outputBottom = bottomGap(IDC_CONSOLE_OUTPUT), warning = bottomGap(IDC_CONSOLE_LOW_SPACE);
    const int outputWidth = Item(IDC_CONSOLE_OUTPUT)->width();
    dialog->resize(initial.width() + 120, initial.height() + 80);
    // Lets pending layout work finish before the new positions are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(rightGap(IDCANCEL), button);
    EXPECT_EQ(rightGap(IDC_CONSOLE_OUTPUT), output);
    EXPECT_EQ(rightGap(IDC_CONSOLE_BAR), bar);
    EXPECT_EQ(bottomGap(IDC_CONSOLE_OUTPUT), outputBottom);
    EXPECT_EQ(bottomGap(IDC_CONSOLE_LOW_SPACE), warning);
    // The output takes the whole 120 pixels of extra width, so its left edge stays in place as
    // well as its right margin.
    EXPECT_EQ(Item(IDC_CONSOLE_OUTPUT)->width(), outputWidth + 120);
}

}  // namespace
