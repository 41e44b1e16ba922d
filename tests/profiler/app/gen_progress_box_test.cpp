/*
 * Drives the progress box as a long calculation would: CProgress reports steps, and its abort
 * procedure lets the window handle events and says whether to go on. A click on Cancel is queued,
 * not called, so it takes effect only when the work next polls. The abort flag is static and
 * outlives a box, so the tests follow it across boxes as well as within one.
 */
#include "profiler/app/gen_progress_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>

#include <thread>

#include "platform/base/progress.h"
#include "platform/base/res_chain.h"
#include "resources/huel7/gen_progress_ids.h"

namespace {

class GenProgressBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
    }
    // The chain is global, so it is emptied for the next test.
    void TearDown() override { AfxGetResourceChain().Clear(); }

    static QString StageText(CGenProgressBox& box) {
        return qobject_cast<QLabel*>(box.GetDlgItemWidget(IDC_GEN_PROGRESS_STAGE))->text();
    }
    static int BarValue(CGenProgressBox& box) {
        return qobject_cast<QProgressBar*>(box.GetDlgItemWidget(IDC_GEN_PROGRESS_BAR))->value();
    }
    // Clicks Cancel once the work next lets the window thread run.
    static void QueueCancelClick(CGenProgressBox& box) {
        auto* button = qobject_cast<QAbstractButton*>(box.GetDlgItemWidget(IDCANCEL));
        ASSERT_NE(button, nullptr);
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    }
    // A stage of 100 steps in phase; cancelAt > 0 queues a click on Cancel before that step. The steps done.
    static int RunStage(CGenProgressBox& box, CProgress& progress, int phase, int cancelAt = 0) {
        // Its address only identifies the member that the notifications are about; the value is
        // not used.
        const int member = 0;
        progress.MemberNotify(&member, CProgress::idTotal, PRGAMOUNT{100, phase});
        for (int step = 1; step <= 100; ++step) {
            // The click is queued just before the step's notification, which handles it and
            // returns false. With cancelAt 40 the result is therefore 40, not 41.
            if (step == cancelAt) QueueCancelClick(box);
            if (!progress.MemberNotify(&member, CProgress::idDone, PRGAMOUNT{step, phase})) return step;
        }
        return 100;
    }
};

TEST_F(GenProgressBoxTest, PhaseCodesNameTheirStagesAndOthersKeepTheText) {
    CGenProgressBox box;
    ASSERT_TRUE(box.Create(nullptr)) << box.GetCreateError().c_str();
    struct { int phase; UINT text; } stages[] = {{5, 218}, {6, 217}, {7, 219}, {8, 220}, {15, 223}};
    for (const auto& s : stages) {
        box.UpdatePhase(s.phase);
        QString want = QString::fromUtf8(LoadResString(s.text).c_str());
        EXPECT_FALSE(want.isEmpty()) << s.text;
        EXPECT_EQ(StageText(box), want) << s.phase;
        // None of these codes is in the table above, so each must leave the label as the last
        // known phase set it.
        for (int other : {0, 1, 9, 14, 16, -1}) {
            box.UpdatePhase(other);
            EXPECT_EQ(StageText(box), want) << "code " << other << " after " << s.phase;
        }
    }
    box.Destroy();
    EXPECT_FALSE(box.IsWindow());
}

TEST_F(GenProgressBoxTest, CancelInTheLastStageStopsTheWorkAndANewBoxStartsClear) {
    {
        CGenProgressBox box;
        ASSERT_TRUE(box.Create(nullptr));
        CProgress progress(&box, CAbortBox::AbortProc);
        progress.Start();
        EXPECT_EQ(RunStage(box, progress, 6), 100);
        EXPECT_EQ(BarValue(box), 100);
        EXPECT_FALSE(CAbortBox::bUserAbort);
        int done = RunStage(box, progress, 15, 40);
        EXPECT_EQ(done, 40);  // the click is taken while step 40 polls
        EXPECT_TRUE(CAbortBox::bUserAbort);
        EXPECT_EQ(StageText(box), QString::fromUtf8(LoadResString(IDS_GEN_STAGE_WRITE).c_str()));
        EXPECT_TRUE(box.IsWindow());  // Cancel does not close the box
        // Only 40 of the stage's 100 steps are done, so the bar's value is not simply the step
        // count of the current stage.
        EXPECT_GT(BarValue(box), 50);
        box.Destroy();
    }
    // The flag stays for the caller until the next box starts.
    EXPECT_TRUE(CAbortBox::bUserAbort);
    // Starting the second box clears the flag left by the first; otherwise its work would stop at
    // the first poll.
    CGenProgressBox next;
    ASSERT_TRUE(next.Create(nullptr));
    EXPECT_FALSE(CAbortBox::bUserAbort);
    CProgress progress(&next, CAbortBox::AbortProc);
    progress.Start();
    EXPECT_EQ(RunStage(next, progress, 15), 100);
    EXPECT_FALSE(CAbortBox::bUserAbort);
}

TEST_F(GenProgressBoxTest, OnlyTheWindowThreadPumpsEvents) {
    CGenProgressBox box;
    ASSERT_TRUE(box.Create(nullptr));
    QueueCancelClick(box);
    // Neither of the two answers checked here, 1 for go on and 0 for stop, so a worker that stored
    // nothing would be noticed.
    int workerAnswer = -1;
    std::thread worker([&] { workerAnswer = CAbortBox::AbortProc(); });
    // The join makes workerAnswer safe to read and ends the worker's poll before the window thread
    // polls. The click is still waiting then, and the second poll takes it.
    worker.join();
    EXPECT_EQ(workerAnswer, 1);
    EXPECT_FALSE(CAbortBox::bUserAbort);
    EXPECT_EQ(CAbortBox::AbortProc(), 0);
    EXPECT_TRUE(CAbortBox::bUserAbort);
    // Once the box is gone the flag alone answers.
    box.Destroy();
    // Reset by hand, since the click above left it set and no new box clears it.
    CAbortBox::bUserAbort = false;
    EXPECT_EQ(CAbortBox::AbortProc(), 1);
}

TEST_F(GenProgressBoxTest, TimesAreShownInTheTemplatesTimeControls) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. A negative time gives an empty text, while
    // zero is shown as 0:00:00.
    EXPECT_EQ(CAbortBoxDlg::FormatTime(3725), "1:02:05");
    EXPECT_EQ(CAbortBoxDlg::FormatTime(-1), "");
    CGenProgressBox box;
    ASSERT_TRUE(box.Create(nullptr));
    box.UpdateElapsedTime(65);
    box.UpdateEstimatedTime(0);
    EXPECT_EQ(qobject_cast<QLabel*>(box.GetDlgItemWidget(IDC_ABORTBOX_ELAPSED))->text(), "0:01:05");
    EXPECT_EQ(qobject_cast<QLabel*>(box.GetDlgItemWidget(IDC_ABORTBOX_ESTIMATED))->text(), "0:00:00");
}

}  // namespace
