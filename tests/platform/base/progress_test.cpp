/*
 * Checks how progress is gathered from several members and passed on to a box. Members report a
 * total and then the amount done through MemberNotify, and CProgress turns the sums into percent,
 * phase and time updates for its CAbortBox. The recording box keeps the updates as text, and Take
 * empties the record so that a check sees only what came since the last one. A fake clock makes
 * the times exact.
 */
#include "platform/base/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every update it receives.
class CRecordingBox : public CAbortBox {
public:
    void UpdatePhase(int phase) override { calls.push_back("phase " + std::to_string(phase)); }
    void UpdateStep(int step, int count) override {
        calls.push_back("step " + std::to_string(step) + "/" + std::to_string(count));
    }
    void UpdateElapsedTime(long seconds) override { calls.push_back("elapsed " + std::to_string(seconds)); }
    void UpdateEstimatedTime(long seconds) override { calls.push_back("estimated " + std::to_string(seconds)); }
    void UpdateWorkDone(int percent) override { calls.push_back("work " + std::to_string(percent)); }
    // Only a poll gets the preset answer, which lets a test tell whether the box's reply came back
    // to the caller.
    long OnNotify(PrgNfyHdr* header) override {
        calls.push_back("notify " + std::to_string(header->kind));
        return header->kind == PRGNFY_POLL ? pollAnswer : 0;
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    long pollAnswer = 0;
};

// The clock is a plain function without state, so its time has to live outside it. It counts
// milliseconds: 5000 to 15000 is ten seconds.
std::int64_t g_nowMs = 0;
std::int64_t FakeClock() { return g_nowMs; }

using Calls = std::vector<std::string>;

}  // namespace

TEST(Progress, MembersSumIntoPercentPhasesAndTimes) {
    CRecordingBox box;
    CProgress progress(&box);
    progress.SetClock(FakeClock);
    g_nowMs = 5000;
    progress.Start(0);
    EXPECT_EQ(box.Take(), (Calls{"phase 0", "work 0", "elapsed 0", "estimated 0"}));

    int imageA = 0, imageB = 0;
    // The address serves as the member's identity, and the pair holds amount and phase. Phase 0 is
    // already shown, so only imageB's report causes an update.
    EXPECT_EQ(progress.MemberNotify(&imageA, CProgress::idTotal, {100, 0}), 1);
    EXPECT_EQ(progress.MemberNotify(&imageB, CProgress::idTotal, {300, 1}), 1);
    EXPECT_EQ(box.Take(), (Calls{"phase 1"}));

    g_nowMs = 15000;
    progress.MemberNotify(&imageA, CProgress::idDone, {100, 0});
    // A quarter done after 10 s: 30 s to go.
    EXPECT_EQ(box.Take(), (Calls{"phase 0", "work 25", "elapsed 10", "estimated 30"}));

    // 100 + 150 of 400 is 62.5, shown as 62. The clock stands still, and no times are sent again.
    progress.MemberNotify(&imageB, CProgress::idDone, {150, 1});
    progress.MemberNotify(&imageB, CProgress::idDone, {900, 1});  // clamped to its total
    EXPECT_EQ(box.Take(), (Calls{"phase 1", "work 62", "work 100"}));
    EXPECT_EQ(progress.GetPercent(), 100);

    progress.SetStep(1, 3);
    // A count of 0 keeps the earlier count, hence step 2/3 below.
    progress.SetStep(2, 0);
    progress.End();
    EXPECT_EQ(box.Take(), (Calls{"step 1/3", "step 2/3", "estimated 0"}));

    // A new run forgets the members.
    progress.Start(3);
    progress.MemberNotify(&imageA, CProgress::idTotal, {50, 3});
    progress.MemberNotify(&imageA, CProgress::idDone, {25, 3});
    // 25 of 50 is 50 percent; with the old totals still in the sum it would be less.
    EXPECT_EQ(progress.GetPercent(), 50);
}

TEST(Progress, AbortTestDecidesWhetherWorkGoesOn) {
    static int pumped;
    // The pump lambda has no captures and can reach only a static counter, which keeps its value
    // if the test is repeated in one process.
    pumped = 0;
    CAbortBox::SetMessagePump([] { ++pumped; });
    CAbortBox::bUserAbort = false;
    CRecordingBox box;
    CProgress progress(&box, CAbortBox::AbortProc);
    progress.Start(0);
    int member = 0;
    EXPECT_EQ(progress.MemberNotify(&member, CProgress::idTotal, {10, 0}), 1);
    CAbortBox::bUserAbort = true;
    // MemberNotify passes on the verdict of the abort test: 1 to go on, 0 to stop.
    EXPECT_EQ(progress.MemberNotify(&member, CProgress::idDone, {5, 0}), 0);
    EXPECT_EQ(pumped, 2);
    // Flag and pump are static and outlive this test, so both are put back; a flag left set would
    // stop work in later tests.
    CAbortBox::bUserAbort = false;
    CAbortBox::SetMessagePump(nullptr);

    // Without an abort test the work is never stopped.
    CProgress unwatched;
    EXPECT_EQ(unwatched.MemberNotify(&member, CProgress::idDone, {5, 0}), 1);
}

TEST(Progress, NotificationsReachTheBoxWithTheirAnswers) {
    CRecordingBox box;
    box.pollAnswer = 1;
    CProgress progress(&box);
    PrgNfyHdr start;
    start.kind = PRGNFY_START;
    PrgNfyHdr poll;
    poll.kind = PRGNFY_POLL;
    EXPECT_EQ(progress.Notify(&start), 0);
    EXPECT_EQ(progress.Notify(&poll), 1);
    EXPECT_EQ(box.Take(), (Calls{"notify 0", "notify 6"}));
    CProgress noBox;
    // With no box to ask, even a poll is answered with 0.
    EXPECT_EQ(noBox.Notify(&poll), 0);
}
