/*
 * Shows a start-up picture in a popup window and takes it down on a timer or on the first key or
 * button press. ShowOver loads the picture and creates the window, and OnCreate starts the timer;
 * both OnTimer and FilterInput end in Dismiss. The object frees itself in PostNcDestroy, so
 * s_splash is the one shared pointer to it and is cleared wherever the object goes.
 */
#include "platform/ui/splash_wnd.h"

#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/win_app.h"

#include <QWidget>

namespace {

// Button presses in a window's frame, for callers that pass them on.
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1, WM_NCRBUTTONDOWN = 0x00A4, WM_NCMBUTTONDOWN = 0x00A7;

bool s_enabled = false;
CSplashWnd* s_splash = nullptr;

bool DismissesSplash(UINT message) {
    switch (message) {
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CSplashWnd::SetEnabled(BOOL enabled) { s_enabled = enabled != FALSE; }

BOOL CSplashWnd::IsEnabled() { return s_enabled; }

CSplashWnd* CSplashWnd::GetSplash() { return s_splash; }

void CSplashWnd::ShowOver(CWnd* parent) { ShowOver(parent, AfxGetResourceChain()); }

void CSplashWnd::ShowOver(CWnd* parent, const CResourceChain& chain) {
    if (!s_enabled || s_splash) return;
    const QImage picture = LoadResBitmap(kPictureId, chain);
    if (picture.isNull()) return;
    auto* splash = new CSplashWnd;
    if (!splash->m_picture.CreateFromImage(picture)) {
        delete splash;
        return;
    }
    // Set before CreateEx because a failed creation already runs PostNcDestroy, which clears it
    // again; setting it afterwards could leave it pointing at a deleted object.
    s_splash = splash;
    const char* cls = AfxRegisterWndClass(0, AfxLoadStandardCursor(IDC_ARROW), 0);
    if (!splash->CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, picture.width(), picture.height()),
                          parent, 0)) {
        return;   // a failed creation deletes the object (PostNcDestroy)
    }
    splash->UpdateWindow();
}

CSplashWnd::~CSplashWnd() {
    if (s_splash == this) s_splash = nullptr;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (QWidget* w = GetSafeHwnd()) w->setWindowFlags(w->windowFlags() | Qt::SplashScreen | Qt::FramelessWindowHint);
    CenterWindow();
    SetTimer(kTimerId, kShowMs);
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    CBitmap* old = memory.SelectObject(&m_picture);
    const CSize size = m_picture.GetSize();
    dc.BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // The picture must be deselected before memory goes, since a bitmap still selected into a
    // device context cannot be properly freed.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerId) Dismiss();
    else CWnd::OnTimer(nIDEvent);
}

void CSplashWnd::Dismiss() {
    CWnd* main = AfxGetMainWnd();
    // Cleared first, so that code run during the destruction finds no splash and cannot dismiss it
    // twice. After DestroyWindow no member may be touched; the code below uses only the local
    // pointer and the value of this.
    s_splash = nullptr;
    DestroyWindow();   // deletes this object
    if (main && main != this && main->GetSafeHwnd()) main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy() {
    if (s_splash == this) s_splash = nullptr;
    delete this;
}

BOOL CSplashWnd::FilterInput(const MSG* msg) {
    if (!s_splash || !msg || !DismissesSplash(msg->message)) return FALSE;
    // Worked out before Dismiss, which clears s_splash. A click on the main window thus closes the
    // splash and still returns FALSE, so the caller can pass it on.
    const bool own = msg->hwnd && msg->hwnd == s_splash->GetSafeHwnd();
    s_splash->Dismiss();
    return own ? TRUE : FALSE;
}
