/*
 * Drives CPrintDeviceHandle against the fixture driver, with a fake clock in place of real timers.
 * A test opens the handle, then a job; the handle asks the installed timer service for a timer,
 * Advance fires it, and the driver's record file shows the resulting calls. The handle also keeps
 * a device whose opening failed, so that its error can still be read.
 */
#include "output/print_device_handle.h"

#include <map>

#include <gtest/gtest.h>

#include "output/thread_timer.h"
#include "tests/output/output_env.h"

namespace {

// Timers on a clock the test moves.
class FakeTimers : public IThreadTimerService {
public:
    std::uintptr_t SetTimer(unsigned milliseconds, TimerProc procedure) override {
        timers[++last] = {milliseconds, now + milliseconds, procedure};
        return last;
    }
    // Counts a call with an unknown id too, which lets a test prove that no kill was attempted.
    void KillTimer(std::uintptr_t id) override { timers.erase(id); ++kills; }
    void Advance(unsigned milliseconds) {
        for (unsigned t = 0; t < milliseconds; ++t) {
            ++now;
            // Walks a copy so that a callback may set or kill timers; the count check skips one
            // killed earlier in the same tick.
            for (auto& [id, timer] : std::map<std::uintptr_t, Timer>(timers))
                if (timers.count(id) && timer.due == now) {
                    // The next due time is set before the callback, because timers[id] afterwards
                    // would bring back an entry the callback had killed.
                    timers[id].due += timer.period;
                    timer.procedure();
                }
        }
    }
    struct Timer {
        unsigned period;
        unsigned long long due;
        TimerProc procedure;
    };
    std::map<std::uintptr_t, Timer> timers;
    std::uintptr_t last = 0;
    unsigned long long now = 0;
    int kills = 0;
};

class PrintDeviceHandleTest : public ::testing::Test {
protected:
    void SetUp() override { SetThreadTimerService(&timers); }
    // Runs before the fixture's members are destroyed, so the service pointer does not outlive
    // timers.
    void TearDown() override { SetThreadTimerService(nullptr); }
    OutputEnv o;
    FakeTimers timers;
};

TEST_F(PrintDeviceHandleTest, OpenKeepsTheFirstDeviceAndItsError) {
    CPrintDeviceHandle facade;
    EXPECT_EQ(facade.GetError(), 0);
    o.Put("DriverLib", o.home.dir().file("none.so"));
    EXPECT_EQ(facade.Open(o.env.get()), 0);
    ASSERT_NE(facade.GetDevice(), nullptr);
    EXPECT_EQ(facade.GetError(), 202);
    EXPECT_EQ(facade.GetError(), 202) << "the error stays";
    CJetDevice* first = facade.GetDevice();
    // A failed device still occupies the handle: opening again reports failure and keeps the same
    // object until Close.
    EXPECT_EQ(facade.Open(o.env.get()), 0);
    EXPECT_EQ(facade.GetDevice(), first);
    facade.ClearError();
    EXPECT_EQ(facade.GetError(), 0);
    facade.Close();
    EXPECT_EQ(facade.GetDevice(), nullptr);

    o.Put("DriverLib", FixturePath("fixture_driver"));
    EXPECT_EQ(facade.Open(o.env.get()), 1);
    CPrintSize size;
    facade.GetMaxPrintSize(&size);
    EXPECT_EQ(size.cx, 5600);
    EXPECT_EQ(CPrintDeviceHandle::GetSpoolDriverName(), CString("SPOOLDRV.DLL"));
    std::vector<CString> methods;
    facade.GetDitherMethods(&methods);
    EXPECT_EQ(methods, (std::vector<CString>{"Fix"}));
}

TEST_F(PrintDeviceHandleTest, PollsEveryFiveSecondsWhileAJobIsOpen) {
    CPrintDeviceHandle facade;
    ASSERT_EQ(facade.Open(o.env.get()), 1);
    facade.SetJobFlag(1);
    ASSERT_EQ(facade.OpenJob("Job"), 1);
    EXPECT_EQ(Matching(o.Calls(), "jobopen"), (std::vector<std::string>{"jobopen Job empty"}));
    timers.Advance(4999);
    EXPECT_TRUE(Matching(o.Calls(), "info 109").empty());
    timers.Advance(1);
    EXPECT_EQ(Matching(o.Calls(), "info 109").size(), 1u);
    // The timer set at 0 is due at 5000, 10000 and 15000, so 10000 ms more bring two polls.
    timers.Advance(10000);
    EXPECT_EQ(Matching(o.Calls(), "info 109").size(), 3u);
    facade.CloseJob();
    EXPECT_TRUE(timers.timers.empty());
    timers.Advance(20000);
    EXPECT_EQ(Matching(o.Calls(), "info 109").size(), 3u);
    EXPECT_EQ(o.Calls().back(), "jobclose");
}

TEST_F(PrintDeviceHandleTest, AFailedJobOpenStartsNoTimer) {
    o.Put("OpenJobError", 260);
    CPrintDeviceHandle facade;
    ASSERT_EQ(facade.Open(o.env.get()), 1);
    EXPECT_EQ(facade.OpenJob("Job"), 0);
    EXPECT_EQ(Matching(o.Calls(), "jobopen"), (std::vector<std::string>{"jobopen Job null"}));
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(facade.GetError(), 260);
    facade.CloseJob();
    // Zero kills shows that CloseJob leaves the timer service alone when no timer was set, though
    // the driver still gets its jobclose.
    EXPECT_EQ(timers.kills, 0);
    EXPECT_EQ(o.Calls().back(), "jobclose");
}

TEST_F(PrintDeviceHandleTest, ClosingWithAJobOpenStopsTheTimer) {
    {
        // The inner scope runs the destructor with the job still open; the 6000 ms below then pass
        // the first due time.
        CPrintDeviceHandle facade;
        ASSERT_EQ(facade.Open(o.env.get()), 1);
        ASSERT_EQ(facade.OpenJob("Job"), 1);
    }
    EXPECT_TRUE(timers.timers.empty());
    timers.Advance(6000);
    EXPECT_TRUE(Matching(o.Calls(), "info 109").empty());
}

}  // namespace
