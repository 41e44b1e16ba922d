/*
 * Answers questions about keys, mouse, cursor and capture from one service object per process,
 * which the free functions look up on each call. The Qt service builds its answers from the events
 * given to NoteInput; until the first key or mouse event arrives it asks Qt for modifiers and
 * buttons. The fake service reports what its setters stored and records beeps and cursor shapes.
 * In both, a window that loses the capture is told by WM_CAPTURECHANGED, sent after the new state
 * is stored.
 */
#include "platform/ui/input_service.h"

#include "platform/ui/virtual_keys.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_host.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A static inside a function exists from its first use, so installing a service works even during
// static initialization. It holds null until AfxSetInputService fills it.
std::unique_ptr<CInputService>& InstalledService() {
    static std::unique_ptr<CInputService> service;
    return service;
}

bool IsToggleKey(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

}  // namespace

void CQtInputService::NoteInput(const QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<const QKeyEvent*>(e);
        // From here on GetKeyState answers from the noted events and no longer from Qt's current
        // state.
        m_noted = true;
        m_modifiers = int(ke->modifiers());
        int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        // Auto-repeat stops here, after the modifiers are stored, so a held key changes neither
        // m_down nor its toggle.
        if (!vk || ke->isAutoRepeat()) return;
        // The key itself counts as down while its own press is handled.
        auto mod = [this, vk, e](int key, Qt::KeyboardModifier bit) {
            if (vk != key) return;
            if (e->type() == QEvent::KeyPress) m_modifiers |= int(bit);
            else m_modifiers &= ~int(bit);
        };
        mod(VK_SHIFT, Qt::ShiftModifier);
        mod(VK_CONTROL, Qt::ControlModifier);
        mod(VK_MENU, Qt::AltModifier);
        if (e->type() == QEvent::KeyPress) {
            // The low five bits of the key pick its bit in m_toggled: 0x14 (Caps Lock) gives 20,
            // 0x90 (Num Lock) 16 and 0x91 (Scroll Lock) 17. A second press without a release
            // between them does not flip the bit again.
            if (IsToggleKey(vk) && !m_down.count(vk)) m_toggled ^= (1u << (vk & 0x1F));
            m_down.insert(vk);
        } else {
            m_down.erase(vk);
        }
        return;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<const QMouseEvent*>(e);
        m_noted = true;
        m_modifiers = int(me->modifiers());
        // Qt's buttons() is the state after the event: a press includes its own button, a release
        // no longer does.
        m_buttons = int(me->buttons());
        return;
    }
    default:
        return;
    }
}

// Modifiers and mouse buttons come from the last event's masks, other keys from m_down.
SHORT CQtInputService::GetKeyState(int vk) const {
    bool down = false;
    // The state that goes with the messages handled, when the framework sees the input.
    Qt::KeyboardModifiers mods = m_noted ? Qt::KeyboardModifiers(m_modifiers) : QGuiApplication::keyboardModifiers();
    Qt::MouseButtons buttons = m_noted ? Qt::MouseButtons(m_buttons) : QGuiApplication::mouseButtons();
    switch (vk) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default: down = m_down.count(vk) > 0; break;
    }
    SHORT state = down ? SHORT(0x8000) : 0;
    // The toggle test must come first, because other keys share the low five bits: '4' is 0x34,
    // which also gives bit 20.
    if (IsToggleKey(vk) && (m_toggled & (1u << (vk & 0x1F)))) state |= 1;
    return state;
}

CPoint CQtInputService::GetCursorPos() const {
    QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

void CQtInputService::SetCursorPos(CPoint screen) { QCursor::setPos(screen.x, screen.y); }

HWND CQtInputService::WindowFromPoint(CPoint screen) const {
    QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y));
    return w ? AfxMessageWindowOf(w) : nullptr;
}

// Setting the window that already has the capture changes nothing and sends no message; null just
// takes the capture away. The old window is held in a QPointer, so the result is null if it is
// deleted while the message is handled.
HWND CQtInputService::SetCapture(HWND window) {
    QPointer<QWidget> old = m_capture;
    if (old == window) return old;
    if (old) old->releaseMouse();
    m_capture = window;
    if (window) window->grabMouse();
    if (old) ::SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(window));
    return old;
}

void CQtInputService::ReleaseCapture() {
    QPointer<QWidget> old = m_capture;
    if (!old) return;
    old->releaseMouse();
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again returns at
    // the null test.
    m_capture = nullptr;
    ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
}

// Null hides the pointer. The shape is remembered even when there is no window to show it on. Only
// the pointer is kept and nothing here deletes it, so the cursor must outlive its use.
HCURSOR CQtInputService::SetCursor(HCURSOR cursor) {
    HCURSOR previous = m_cursor;
    m_cursor = cursor;
    QWidget* target = m_capture ? m_capture.data() : MouseWindow();
    if (target) {
        if (cursor) target->setCursor(*cursor);
        else target->setCursor(Qt::BlankCursor);
    }
    return previous;
}

void CQtInputService::MessageBeep(UINT) { QApplication::beep(); }

SHORT CFakeInputService::GetKeyState(int vk) const {
    SHORT state = m_down.count(vk) ? SHORT(0x8000) : 0;
    if (m_toggled.count(vk)) state |= 1;
    return state;
}

// Grabs no real mouse, but sends the same message as the Qt service when the capture moves to
// another window or to none.
HWND CFakeInputService::SetCapture(HWND window) {
    QPointer<QWidget> old = m_capture;
    m_capture = window;
    if (old && old != window) ::SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(window));
    return old;
}

void CFakeInputService::ReleaseCapture() {
    QPointer<QWidget> old = m_capture;
    m_capture = nullptr;
    if (old) ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
}

HCURSOR CFakeInputService::SetCursor(HCURSOR cursor) {
    HCURSOR previous = m_shape;
    m_shape = cursor;
    m_shapes.push_back(cursor);
    return previous;
}

// Does not flip the toggle state as a press does in the Qt service; tests set that with
// SetToggled.
void CFakeInputService::SetKeyDown(int vk, bool down) {
    if (down) m_down.insert(vk);
    else m_down.erase(vk);
}

void CFakeInputService::SetToggled(int vk, bool on) {
    if (on) m_toggled.insert(vk);
    else m_toggled.erase(vk);
}

// The Qt service is created when first needed and never deleted, so its noted state survives a
// fake installed for a while.
CInputService& AfxGetInputService() {
    if (InstalledService()) return *InstalledService();
    static CQtInputService* qt = new CQtInputService;
    return *qt;
}

// Destroys the service installed before, so a reference to it from AfxGetInputService must not be
// kept across this call.
void AfxSetInputService(std::unique_ptr<CInputService> service) { InstalledService() = std::move(service); }

SHORT GetKeyState(int vk) { return AfxGetInputService().GetKeyState(vk); }
// Gives the same answer as GetKeyState: the state that goes with the noted events, not a fresh
// look at the keyboard.
SHORT GetAsyncKeyState(int vk) { return AfxGetInputService().GetKeyState(vk); }

BOOL GetCursorPos(CPoint* point) {
    if (!point) return FALSE;
    *point = AfxGetInputService().GetCursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    AfxGetInputService().SetCursorPos(CPoint(x, y));
    return TRUE;
}

BOOL ReleaseCapture() {
    AfxGetInputService().ReleaseCapture();
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) { return AfxGetInputService().SetCursor(cursor); }
HCURSOR GetCursor() { return AfxGetInputService().GetCursor(); }

BOOL MessageBeep(UINT type) {
    AfxGetInputService().MessageBeep(type);
    return TRUE;
}
