// Messages of windows: private messages posted and sent, from other threads too, the broadcast to
// every window, timers on the fake clock, Qt events as handler calls (hosted and bridged windows),
// capture, and the default processing of WM_CLOSE.
#include "tests/platform/ui/frame_fixture.h"

#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Probe windows turn their handler calls into lines of text in the shared Trail(), and most tests
// compare that list with the exact sequence they expect. Stimuli come as sent or posted messages,
// as Qt events aimed at a widget, or from fake timer and input services installed before use. Sent
// messages and Qt events show in the trail at once, posted ones only after Pump(). The trail
// accumulates, so a test with several phases clears it between them.
constexpr UINT WM_SHELL_NOTIFY = WM_USER + 0x1000;

// A window of the framework that records the messages it handles.
class CProbeWnd : public CWnd {
public:
    explicit CProbeWnd(std::string name) : m_name(std::move(name)) {
        MapMessage(WM_SHELL_NOTIFY, [this](WPARAM w, LPARAM) {
            Trail().push_back(m_name + " " + std::to_string(w));
            // The result depends on the argument, so a sender can tell that this handler's own
            // value came back: 4 gives 40.
            return LRESULT(w * 10);
        });
    }
    // With classStyle 0 the window class lacks CS_DBLCLKS, and a second quick press arrives as
    // another plain button-down.
    BOOL MakeChild(CWnd* parent, const CRect& rect, UINT id, UINT classStyle = CS_DBLCLKS) {
        return CreateEx(0, AfxRegisterWndClass(classStyle, nullptr, COLOR_WINDOW + 1), nullptr, WS_CHILD | WS_VISIBLE,
                        rect, parent, id);
    }
    BOOL MakePopup(const CRect& rect) {
        // A null parent makes this a top-level window, one of the roots from which the broadcast
        // descends.
        return CreateEx(0, nullptr, m_name.c_str(), WS_POPUP | WS_VISIBLE, rect, nullptr, 0);
    }
    void OnTimer(UINT_PTR id) override {
        Trail().push_back(m_name + " timer " + std::to_string(id) + " at " + std::to_string(GetTickCount()));
        // The line is recorded before the callback runs, so a tick whose callback kills the timer
        // still appears in the trail.
        if (onTimer) onTimer(id);
    }
    void OnLButtonDown(UINT flags, CPoint p) override { Note("down", flags, p); }
    void OnLButtonUp(UINT flags, CPoint p) override { Note("up", flags, p); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { Note("double", flags, p); }
    void OnKeyDown(UINT vk, UINT repeat, UINT) override {
        Trail().push_back(m_name + " key " + std::to_string(vk) + " x" + std::to_string(repeat));
    }
    void OnChar(UINT c, UINT, UINT) override { Trail().push_back(m_name + " char " + std::string(1, char(c))); }
    // The point is logged as received, in screen coordinates, unlike the client coordinates of the
    // mouse handlers.
    void OnContextMenu(CWnd* wnd, CPoint p) override {
        Trail().push_back(m_name + " menu " + (wnd == this ? "self" : "other") + " " + std::to_string(p.x) + "," +
                          std::to_string(p.y));
    }
    void OnCaptureChanged(CWnd*) override { Trail().push_back(m_name + " lost capture"); }
    void OnDestroy() override {
        // Recorded ahead of the base handler, so the entry stands before any further teardown.
        Trail().push_back(m_name + " destroyed");
        CWnd::OnDestroy();
    }
    std::function<void(UINT_PTR)> onTimer;

private:
    void Note(const char* what, UINT flags, CPoint p) {
        // The flags are the MK_ bits: MK_LBUTTON is 1 and MK_SHIFT is 4, so a press with Shift
        // logs 5 and its release logs 4.
        Trail().push_back(m_name + " " + what + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                          std::to_string(p.y));
    }
    std::string m_name;
};

// Deletes itself when its window goes.
class CSelfDeleting : public CProbeWnd {
public:
    CSelfDeleting(bool* gone) : CProbeWnd("self"), m_gone(gone) {}
    // Writes through the caller's pointer, so that bool must outlive the window object.
    ~CSelfDeleting() override { *m_gone = true; }

protected:
    // The object must come from new, and nobody may touch it after this call.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_gone;
};

// An edit control that refuses the letter x and lets everything else through.
class CNoXEdit : public CWnd {
public:
    void OnChar(UINT c, UINT repeat, UINT flags) override {
        // Returning without the base call swallows the character; the base call is what lets the
        // wrapped widget process the others.
        if (c == 'x') return;
        CWnd::OnChar(c, repeat, flags);
    }
};

// Press, release, then the second press as Qt gives it (a double-click event), and its release.
void DoubleClick(QWidget* w, QPoint p) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
    // Built by hand so that the widget gets exactly press, release, double-click, release, with
    // the left button held during the third event.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

}  // namespace

class Messages : public FrameTest {};

TEST_F(Messages, PostedAndSentPrivateMessagesReachNestedWindows) {
    CProbeWnd outer("outer"), middle("middle"), inner("inner");
    ASSERT_TRUE(outer.MakePopup(CRect(0, 0, 200, 200)));
    ASSERT_TRUE(middle.MakeChild(&outer, CRect(10, 10, 150, 150), 1));
    ASSERT_TRUE(inner.MakeChild(&middle, CRect(10, 10, 100, 100), 2));

    // Sending runs the handler before returning, so "inner 4" is in the trail ahead of the two
    // messages posted next, which wait for Pump().
    EXPECT_EQ(inner.SendMessage(WM_SHELL_NOTIFY, 4), 40);
    EXPECT_TRUE(inner.PostMessage(WM_SHELL_NOTIFY, 1));
    EXPECT_TRUE(::PostMessage(middle.GetSafeHwnd(), WM_SHELL_NOTIFY, 2));
    EXPECT_EQ(Trail(), (std::vector<std::string>{"inner 4"}));
    Pump();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"inner 4", "inner 1", "middle 2"}));

    // The broadcast reaches every window of every top-level window before it returns.
    Trail().clear();
    CProbeWnd other("other");
    ASSERT_TRUE(other.MakePopup(CRect(300, 0, 400, 100)));
    AfxBroadcastToThreadWindows(WM_SHELL_NOTIFY, 3);
    std::vector<std::string> got = Trail();
    // Sorted because the order between separate top-level windows is left open; the checks below
    // only require each parent to come before its child.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"inner 3", "middle 3", "other 3", "outer 3"}));
    // Gives the position of a line in the unsorted trail. A missing name would give the trail's
    // size, but the comparison above has already shown that all four are present.
    auto at = [&](const char* name) { return std::find(Trail().begin(), Trail().end(), name) - Trail().begin(); };
    EXPECT_LT(at("outer 3"), at("middle 3"));
    EXPECT_LT(at("middle 3"), at("inner 3"));
}

TEST_F(Messages, OtherThreadsPostInOrderAndAGoneWindowTakesNothing) {
    CProbeWnd target("target");
    ASSERT_TRUE(target.MakePopup(CRect(0, 0, 50, 50)));
    // Kept from while the window lives, so that the last check can post to the handle after the
    // window is destroyed.
    HWND hwnd = target.GetSafeHwnd();
    std::atomic<int> accepted{0};
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) accepted += ::PostMessage(hwnd, WM_SHELL_NOTIFY, WPARAM(i));
    });
    // Joining first means all 50 posts are queued before Pump() runs, and handlers then run on the
    // test's thread, not the worker's.
    worker.join();
    EXPECT_EQ(accepted, 50);
    Pump();
    // An assertion, not an expectation, because the loop below indexes 50 entries.
    ASSERT_EQ(Trail().size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Trail()[size_t(i)], "target " + std::to_string(i));

    // Posted before the window went: never delivered.
    Trail().clear();
    target.PostMessage(WM_SHELL_NOTIFY, 99);
    target.DestroyWindow();
    Pump();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"target destroyed"}));
    EXPECT_FALSE(::PostMessage(hwnd, WM_SHELL_NOTIFY, 1));
}

TEST_F(Messages, TimersFireOnTheFakeClockAndEndWithTheirWindow) {
    auto service = std::make_unique<CFakeTimerService>();
    // Ownership passes to the framework on the next line; this plain pointer is kept only to drive
    // the clock.
    CFakeTimerService* clock = service.get();
    AfxSetTimerService(std::move(service));
    CProbeWnd view("view");
    ASSERT_TRUE(view.MakePopup(CRect(0, 0, 50, 50)));
    int ticks = 0;
    view.onTimer = [&](UINT_PTR id) {
        // The id is tested first, so only timer 1 advances the count; its third tick, at 600,
        // stops it.
        if (id == 1 && ++ticks == 3) view.KillTimer(1);
    };
    EXPECT_EQ(view.SetTimer(1, 200), 1u);
    EXPECT_EQ(view.SetTimer(2, 500), 2u);

    clock->Advance(199);
    EXPECT_TRUE(Trail().empty());
    clock->Advance(1);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"view timer 1 at 200"}));
    // Moves the clock from 200 to 1200. Timer 1 fires at 400 and 600 and is then gone, so 800,
    // 1000 and 1200 bring nothing from it; timer 2 fires at 500 and 1000.
    clock->Advance(1000);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"view timer 1 at 200", "view timer 1 at 400", "view timer 2 at 500",
                                                 "view timer 1 at 600", "view timer 2 at 1000"}));
    EXPECT_FALSE(clock->IsRunning(view.GetSafeHwnd(), 1));

    // Setting a running timer again restarts it; with no timers left, setting one fails.
    view.SetTimer(2, 3000);
    EXPECT_EQ(clock->Period(view.GetSafeHwnd(), 2), 3000u);
    // Timer 2 is still running and uses up the capacity of one, so the new timer is refused with
    // 0.
    clock->SetCapacity(1);
    EXPECT_EQ(view.SetTimer(3, 100), 0u);
    view.DestroyWindow();
    EXPECT_EQ(clock->Count(), 0u);
}

TEST_F(Messages, QtInputArrivesAsHandlerCalls) {
    CProbeWnd outer("outer"), view("view"), plain("plain");
    ASSERT_TRUE(outer.MakePopup(CRect(0, 0, 300, 200)));
    ASSERT_TRUE(view.MakeChild(&outer, CRect(0, 0, 150, 150), 1));
    ASSERT_TRUE(plain.MakeChild(&outer, CRect(150, 0, 300, 150), 2, 0));
    QWidget* w = view.GetSafeHwnd();

    QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    DoubleClick(w, QPoint(5, 6));
    DoubleClick(plain.GetSafeHwnd(), QPoint(5, 6));
    std::vector<std::string> expected = {
        "view down 5 12,34", "view up 4 12,34",
        // With double clicks in its class the second press is a double click.
        "view down 1 5,6", "view up 0 5,6", "view double 1 5,6", "view up 0 5,6",
        "plain down 1 5,6", "plain up 0 5,6", "plain down 1 5,6", "plain up 0 5,6"};
    EXPECT_EQ(Trail(), expected);

    // The right button's release brings the context menu (in screen coordinates).
    Trail().clear();
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    QPoint screen = w->mapToGlobal(QPoint(20, 30));
    // A single entry is expected because the probe records nothing for the right button's own
    // press and release.
    EXPECT_EQ(Trail(), (std::vector<std::string>{"view menu self " + std::to_string(screen.x()) + "," +
                                                 std::to_string(screen.y())}));

    Trail().clear();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_A);
    // The arrow key gives a key-down only (37 is VK_LEFT), while A gives key-down 65 and then the
    // character, lower case because Shift is not held.
    EXPECT_EQ(Trail(), (std::vector<std::string>{"view key 37 x1", "view key 65 x1", "view char a"}));
}

TEST_F(Messages, AnExistingWidgetsEventsGoOnWhereTheHandlerCallsDefault) {
    QLineEdit edit;
    CNoXEdit filter;
    ASSERT_TRUE(filter.SubclassWindow(&edit));
    edit.show();
    QTest::keyClicks(&edit, "axbx");
    EXPECT_EQ(edit.text(), "ab");
    // The line edit belongs to this test, so the wrapper lets go of it before either goes out of
    // scope.
    filter.Detach();
}

TEST_F(Messages, CaptureMovesAndTheOldHolderHearsOfIt) {
    auto service = std::make_unique<CFakeInputService>();
    CFakeInputService* input = service.get();
    AfxSetInputService(std::move(service));
    CProbeWnd a("a"), b("b");
    ASSERT_TRUE(a.MakePopup(CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.MakePopup(CRect(60, 0, 110, 50)));
    // SetCapture returns the previous holder, and there is none yet.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    b.SetCapture();
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The first entry comes from b taking the capture over from a, the second from the release.
    EXPECT_EQ(Trail(), (std::vector<std::string>{"a lost capture", "b lost capture"}));

    // The fake decides by x alone, with the border at 60, so the point (70, 5) belongs to b.
    input->SetWindowAt([&](CPoint p) { return p.x < 60 ? a.GetSafeHwnd() : b.GetSafeHwnd(); });
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(70, 5)), &b);
    input->SetKeyDown(VK_SHIFT, true);
    // The 0x8000 bit of the key state means that the key is down.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(Messages, CloseDestroysAWindowThatDeletesItself) {
    bool gone = false;
    auto* wnd = new CSelfDeleting(&gone);
    ASSERT_TRUE(wnd->MakePopup(CRect(0, 0, 50, 50)));
    // A QPointer becomes null when its widget is deleted, so it can be checked after wnd is gone.
    // The object must be gone when SendMessage returns; the widget is checked only after Pump().
    QPointer<QWidget> widget = wnd->GetSafeHwnd();
    wnd->SendMessage(WM_CLOSE);
    EXPECT_TRUE(gone);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"self destroyed"}));
    Pump();
    EXPECT_TRUE(widget.isNull());
}
