// The progress boxes offscreen: the interpreter console opens at a run's start and closes at its end,
// takes the run's notifications meanwhile (the box disabled, a cancel through the console's poll), and
// gives the first phase the whole bar after kind 9; the print and cut boxes show their phase, step and
// time texts, and the print box asks before it stops.
#include "dialogs/cut_progress_box.h"
#include "dialogs/interpreter_console_dlg.h"
#include "dialogs/progress_box.h"
#include "dialogs/rip_progress_box.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "resources/qvui7/shell_dialog_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Sends one notification as a run would and returns the box's answer. The header lives on the
// stack, so it is valid only during the call. For output, a1 carries the length of the text.
long Send(CAbortBox& box, int kind, const char* text = nullptr, int64_t a1 = 0, int64_t a2 = 0) {
    PrgNfyHdr h;
    h.kind = kind;
    h.text = text;
    h.arg1 = a1;
    h.arg2 = a2;
    return box.OnNotify(&h);
}

CString Text(CWnd& w, int id) {
    CString text;
    w.GetDlgItemText(id, text);
    return text;
}

// The settings and the message recorder last for one test. The raster folder reaches a console
// only when Console() passes the settings to its presenter.
class ProgressBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        recorder.AcknowledgeOkBoxes(true);
        settings.PutString(IniRasterFolder, "/raster");
    }
    // The console of an open run, with plenty of free space everywhere.
    CInterpreterConsoleDlg* Console(CProgressBox& box) {
        // Null while no run is open, which callers assert on. Each start opens another console, so
        // this has to be called again after every PRGNFY_START.
        CInterpreterConsoleDlg* console = box.GetConsole();
        if (console) {
            console->GetPresenter().SetUserSettings(&settings);
            // The comma expression stores 2^40 bytes, 1 TiB, and then returns true, so the answer
            // does not depend on the path or the machine's disk.
            console->GetPresenter().SetFreeSpace([](const char*, uint64_t& bytes) { return bytes = uint64_t(1) << 40, true; });
        }
        return console;
    }

    TempDir dir;
    CIniFile settings{dir.file("QvUser.ini").c_str()};
    CMessageRecorder recorder;
    CScopedMessageService scope{recorder};
};

TEST_F(ProgressBoxTest, TheConsoleTakesTheRunBetweenStartAndEnd) {
    CProgressBox box;
    ASSERT_TRUE(box.Create(nullptr, IDD_RIP_PROGRESS)) << box.GetCreateError().c_str();
    // No console yet: nothing is passed on, a poll never cancels.
    for (int kind : {int(PRGNFY_INIT), int(PRGNFY_OUTPUT), int(PRGNFY_POLL), int(PRGNFY_RESULT), int(PRGNFY_ROWS), 10, -1})
        EXPECT_EQ(Send(box, kind, "x", 1), 0) << kind;
    EXPECT_EQ(Send(box, PRGNFY_START), 0);
    CInterpreterConsoleDlg* console = Console(box);
    ASSERT_NE(console, nullptr);
    // The box is disabled but the console stays usable: Qt passes the disabled state on to child
    // widgets, not to separate windows.
    EXPECT_FALSE(box.IsWindowEnabled());
    EXPECT_TRUE(console->GetSafeHwnd()->isEnabled());
    EXPECT_TRUE(console->IsWindowVisible());
    EXPECT_EQ(console->GetPresenter().GetShare(), 50);
    // The console answers: the characters of the output taken, then a cancel from its own button.
    EXPECT_EQ(Send(box, PRGNFY_OUTPUT, "%%[ ok ]%%\n", 11), 11);
    EXPECT_EQ(Send(box, PRGNFY_POLL), 0);
    // The click itself stops nothing. It is remembered, and the run learns of it from the answer
    // to its next poll.
    qobject_cast<QAbstractButton*>(console->GetDlgItemWidget(IDCANCEL))->click();
    EXPECT_EQ(Send(box, PRGNFY_POLL), 1);
    EXPECT_EQ(Send(box, PRGNFY_END), 0);
    // The pointer held in console must not be used from here on.
    EXPECT_EQ(box.GetConsole(), nullptr);
    EXPECT_TRUE(box.IsWindowEnabled());
    // The cancel ended with its console; with no run open a poll answers 0 again.
    EXPECT_EQ(Send(box, PRGNFY_POLL), 0);
    box.Destroy();
}

TEST_F(ProgressBoxTest, KindNineGivesTheFirstPhaseTheWholeBar) {
    CProgressBox box;
    ASSERT_TRUE(box.Create(nullptr, IDD_RIP_PROGRESS));
    // Sent before the start, when there is no console yet, so the box itself has to remember it.
    // The console opened next gets a share of 100 instead of the usual 50.
    EXPECT_EQ(Send(box, PRGNFY_LONGFIRSTPHASE), 0);
    Send(box, PRGNFY_START);
    ASSERT_NE(Console(box), nullptr);
    EXPECT_EQ(box.GetConsole()->GetPresenter().GetShare(), 100);
    Send(box, PRGNFY_END);
    // The flag stays for the life of the box.
    Send(box, PRGNFY_START);
    ASSERT_NE(Console(box), nullptr);
    EXPECT_EQ(box.GetConsole()->GetPresenter().GetShare(), 100);
    Send(box, PRGNFY_END);
    box.Destroy();
}

TEST_F(ProgressBoxTest, ThePrintBoxShowsPhasesStepsAndTimes) {
    CRipProgressBox box("Jet 1200");
    ASSERT_TRUE(box.Create(nullptr));
    // Shown before any phase has been reported.
    EXPECT_EQ(Text(box, IDC_PROGRESS_PHASE), LoadResString(IDS_PROGRESS_START));
    struct { int phase; UINT text; } phases[] = {
        {0, IDS_PROGRESS_PREPARING}, {1, IDS_PROGRESS_PRINTING}, {3, IDS_PROGRESS_RIPPING},
        {9, IDS_PROGRESS_CUT_PATHS}, {10, IDS_PROGRESS_CUT_SENDING}, {11, IDS_PROGRESS_CUTTING},
    };
    for (const auto& p : phases) {
        box.UpdatePhase(p.phase);
        EXPECT_EQ(Text(box, IDC_PROGRESS_PHASE), LoadResString(p.text)) << p.phase;
        // None of these numbers has a text in this box, so the last known phase must stay on
        // display rather than go blank.
        for (int other : {2, 4, 12, -1}) {
            box.UpdatePhase(other);
            EXPECT_EQ(Text(box, IDC_PROGRESS_PHASE), LoadResString(p.text)) << other << " after " << p.phase;
        }
    }
    box.UpdateStep(2, 5);
    EXPECT_EQ(Text(box, IDC_PROGRESS_STEP), "Sheet 2 of 5 on Jet 1200");
    // 65 s is 1 min and 5 s, the seconds padded to two digits.
    box.UpdateElapsedTime(65);
    EXPECT_EQ(Text(box, IDC_PROGRESS_ELAPSED), "1 min 05 s");
    // 3725 = 3600 + 2 x 60 + 5; from an hour on, the minutes are padded too.
    box.UpdateEstimatedTime(3725);
    EXPECT_EQ(Text(box, IDC_PROGRESS_ESTIMATED), "1 h 02 min 05 s");
    // Zero means there is no estimate: the text is emptied, not shown as 0 s.
    box.UpdateEstimatedTime(0);
    EXPECT_EQ(Text(box, IDC_PROGRESS_ESTIMATED), "");
    ASSERT_NE(box.GetProgressCtrl(), nullptr);
    box.Destroy();
}

TEST_F(ProgressBoxTest, CancellingThePrintAsksFirst) {
    CRipProgressBox box("Jet 1200");
    ASSERT_TRUE(box.Create(nullptr));
    // Answers are used in the order queued: the first click gets No, the second Yes.
    recorder.Expect(IDS_PROGRESS_STOP_PRINT, IDNO).Expect(IDS_PROGRESS_STOP_PRINT, IDYES);
    auto* cancel = qobject_cast<QAbstractButton*>(box.GetDlgItemWidget(IDCANCEL));
    cancel->click();
    // The abort flag is static and so shared by all boxes; No must leave it unset.
    EXPECT_FALSE(CAbortBox::bUserAbort);
    cancel->click();
    EXPECT_TRUE(CAbortBox::bUserAbort);
    // Fatal on failure, as the next line reads the first request.
    ASSERT_EQ(recorder.AskedCount(), 2u);
    const CMessageRequest asked = recorder.Asked()[0];
    EXPECT_EQ(asked.Buttons(), MB_YESNO);
    EXPECT_EQ(asked.Icon(), MB_ICONQUESTION);
    // With No as the default, a stray Enter does not stop the print.
    EXPECT_EQ(asked.DefaultAnswer(), IDNO);
    // Yes only raises the flag. The box stays open until its owner destroys it.
    EXPECT_TRUE(box.IsWindow());
    box.Destroy();
    // Being static, the flag would outlive this test and make the next one start as cancelled.
    CAbortBox::bUserAbort = false;
}

TEST_F(ProgressBoxTest, TheCutBoxShowsItsNameAndCutPhases) {
    CCutProgressBox box("poster.qvj");
    ASSERT_TRUE(box.Create(nullptr));
    EXPECT_EQ(Text(box, IDC_PROGRESS_STEP), "poster.qvj");
    struct { int phase; UINT text; } phases[] = {
        {9, IDS_PROGRESS_CUT_PATHS}, {10, IDS_PROGRESS_CUT_SENDING}, {11, IDS_PROGRESS_CUTTING},
        {12, IDS_PROGRESS_CUT_PASS1}, {13, IDS_PROGRESS_CUT_PASS2}, {14, IDS_PROGRESS_CUT_PASS3},
    };
    for (const auto& p : phases) {
        box.UpdatePhase(p.phase);
        EXPECT_EQ(Text(box, IDC_PROGRESS_CUT_PHASE), LoadResString(p.text)) << p.phase;
        // Phases 0, 1 and 3 have texts in the print box but not here, while 12, which the print
        // box ignores, is a cutting pass in this one.
        for (int other : {0, 1, 3, 15}) {
            box.UpdatePhase(other);
            EXPECT_EQ(Text(box, IDC_PROGRESS_CUT_PHASE), LoadResString(p.text)) << other << " after " << p.phase;
        }
    }
    box.Destroy();
}

}  // namespace
