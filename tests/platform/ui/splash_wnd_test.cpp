// The start-up picture: when it appears, where, for how long, and which input dismisses it.
#include "platform/ui/splash_wnd.h"

#include "platform/ui/timer_service.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_host.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the splash window through CSplashWnd's static calls, with a fake clock in place of real
// time. SetUp loads the picture's bundle into a chain of its own, installs the fake timer service
// and makes a visible main window for the splash to stand over. The tests then show the splash,
// advance the clock or hand it messages, and look at GetSplash, which is null again once the
// splash has gone.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(chain.AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_splash.res", &error)) << error.c_str();
        auto service = std::make_unique<CFakeTimerService>();
        // Ownership moves to AfxSetTimerService on the next line, so this raw pointer is the
        // tests' way to the clock and must not be used after TearDown replaces the service.
        timers = service.get();
        AfxSetTimerService(std::move(service));
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(100, 80, 500, 380), nullptr, 0));
        CSplashWnd::SetEnabled(TRUE);
    }
    void TearDown() override {
        // The splash goes before the window it stands over, and while the fake timer service is
        // still installed.
        if (CSplashWnd* splash = CSplashWnd::GetSplash()) splash->Dismiss();
        main.DestroyWindow();
        // No event loop runs between tests, so objects waiting for a deferred delete are removed
        // here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AfxSetTimerService(nullptr);
        CSplashWnd::SetEnabled(FALSE);
    }
    MSG Message(UINT message, CWnd* to) const {
        MSG msg;
        msg.hwnd = to ? to->GetSafeHwnd() : nullptr;
        msg.message = message;
        return msg;
    }

    CResourceChain chain;
    CFakeTimerService* timers = nullptr;
    CWnd main;
};

TEST_F(SplashTest, ThePictureShowsCentredOverItsOwnerForFiveSeconds) {
    CSplashWnd::ShowOver(&main, chain);
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    QWidget* w = splash->GetSafeHwnd();
    EXPECT_EQ(w->size(), QSize(40, 30));
    // The main window is 400 x 300, so its centre is (200, 150); the picture of 40 x 30 has its
    // own at (20, 15).
    const QPoint ownerCentre = main.GetSafeHwnd()->mapToGlobal(QPoint(200, 150));
    EXPECT_EQ(w->mapToGlobal(QPoint(20, 15)), ownerCentre);
    const QImage& image = static_cast<const CWndHost*>(w)->Backing();
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xC80000u);    // painted at once: red half
    EXPECT_EQ(image.pixel(35, 25) & 0xFFFFFF, 0x0000C8u);

    CSplashWnd::ShowOver(&main, chain);                    // never a second one
    EXPECT_EQ(CSplashWnd::GetSplash(), splash);
    EXPECT_TRUE(timers->IsRunning(w, CSplashWnd::kTimerId));
    timers->Advance(4999);
    EXPECT_EQ(CSplashWnd::GetSplash(), splash);
    timers->Advance(1);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
}

TEST_F(SplashTest, NoSplashWhenDisabledOrWithoutItsPicture) {
    CSplashWnd::SetEnabled(FALSE);
    CSplashWnd::ShowOver(&main, chain);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    CSplashWnd::EnableSplash(TRUE);
    EXPECT_TRUE(CSplashWnd::IsEnabled());
    // A chain without the bundle has no picture to show. The timer count below proves that neither
    // refusal left a timer running.
    const CResourceChain empty;
    CSplashWnd::ShowOver(&main, empty);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    EXPECT_EQ(timers->Count(), 0u);
}

TEST_F(SplashTest, KeysAndButtonsDismissItButOnlyItsOwnInputIsConsumed) {
    // Addressed to the main window, so it is passed on both with and without a splash; with one it
    // also dismisses it.
    MSG key = Message(WM_KEYDOWN, &main);
    EXPECT_FALSE(CSplashWnd::FilterInput(&key));            // no splash: nothing to do

    CSplashWnd::ShowOver(&main, chain);
    ASSERT_NE(CSplashWnd::GetSplash(), nullptr);
    MSG move = Message(WM_MOUSEMOVE, CSplashWnd::GetSplash());
    EXPECT_FALSE(CSplashWnd::FilterInput(&move));
    MSG up = Message(WM_LBUTTONUP, CSplashWnd::GetSplash());
    EXPECT_FALSE(CSplashWnd::FilterInput(&up));
    ASSERT_NE(CSplashWnd::GetSplash(), nullptr);
    EXPECT_FALSE(CSplashWnd::FilterInput(&key));            // the key goes on to the main window
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);

    for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_RBUTTONDOWN), UINT(WM_MBUTTONDOWN), UINT(WM_SYSKEYDOWN),
                         UINT(0x00A1)}) {
        CSplashWnd::ShowSplash(&main);                      // the bundle chain has no picture
        EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
        CSplashWnd::ShowOver(&main, chain);
        ASSERT_NE(CSplashWnd::GetSplash(), nullptr);
        MSG click = Message(message, CSplashWnd::GetSplash());
        EXPECT_TRUE(CSplashWnd::PreTranslateSplash(&click)) << message;   // a click on it only dismisses it
        EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    }
}

}  // namespace
