// CSplashWnd: the picture a program shows centred over its main window at start-up, for five
// seconds or until a key or a mouse button is pressed. The picture is bitmap 2200 of the resource
// chain (each program's language bundle has its own); without it there is no splash. One splash
// at most exists at a time, and it deletes itself when its window goes.
//
// Both programs link it, so it lives in the framework; the names the layout program uses
// (SetEnabled, ShowOver, FilterInput) and the profiler's (EnableSplash, ShowSplash,
// PreTranslateSplash) are the same functions.
#pragma once

#include "platform/base/res_chain.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/wnd.h"

class CSplashWnd : public CWnd {
public:
    static constexpr unsigned kPictureId = 2200;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kShowMs = 5000;

    // Whether the splash may appear; start-up sets it once, before the main frame exists.
    static void SetEnabled(BOOL enabled);
    static BOOL IsEnabled();
    // Shows the splash over the parent unless it is disabled, already shown or has no picture.
    static void ShowOver(CWnd* parent);
    static void ShowOver(CWnd* parent, const CResourceChain& chain);
    // The application's input filter calls this first. A key press or a mouse button press
    // dismisses the splash; TRUE (consumed) only when the message was addressed to the splash.
    static BOOL FilterInput(const MSG* msg);
    // The splash while it exists, else null.
    static CSplashWnd* GetSplash();

    static void EnableSplash(BOOL enabled) { SetEnabled(enabled); }
    static void ShowSplash(CWnd* parent) { ShowOver(parent); }
    static BOOL PreTranslateSplash(const MSG* msg) { return FilterInput(msg); }

    // Destroys the splash and repaints the main window under it at once.
    void Dismiss();

    ~CSplashWnd() override;

protected:
    CSplashWnd() = default;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR nIDEvent) override;
    void PostNcDestroy() override;

private:
    CBitmap m_picture;
};
