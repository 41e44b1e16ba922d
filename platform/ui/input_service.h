// CInputService: what windows ask of the input devices: key states, the cursor position and
// shape, mouse capture, the window under a point, and the beep. Programs use the Qt service;
// tests install the fake one to set key states and the cursor, and to see capture and cursors.
#pragma once

#include "platform/ui/win_messages.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QCursor;
class QEvent;
typedef QCursor* HCURSOR;

class CInputService {
public:
    virtual ~CInputService() = default;
    // Bit 0x8000: the key is down; bit 1: a toggle key (Caps Lock, ...) is on.
    virtual SHORT GetKeyState(int vk) const = 0;
    virtual CPoint GetCursorPos() const = 0;
    virtual void SetCursorPos(CPoint screen) = 0;
    virtual HWND WindowFromPoint(CPoint screen) const = 0;
    // Returns the window that had the capture.
    virtual HWND SetCapture(HWND window) = 0;
    virtual HWND GetCapture() const = 0;
    virtual void ReleaseCapture() = 0;
    // The shape for the window the mouse is in (or the capture window); returns the previous one.
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
    virtual HCURSOR GetCursor() const = 0;
    virtual void MessageBeep(UINT type) = 0;
    // The framework tells which window the last mouse message went to, and hands over every input
    // event before it is delivered (key states then follow the messages, as on Windows).
    virtual void NoteMouseWindow(HWND window) { m_mouseWindow = window; }
    virtual void NoteInput(const QEvent*) {}
    HWND MouseWindow() const { return m_mouseWindow; }

private:
    QPointer<QWidget> m_mouseWindow;
};

class CQtInputService : public CInputService {
public:
    SHORT GetKeyState(int vk) const override;
    CPoint GetCursorPos() const override;
    void SetCursorPos(CPoint screen) override;
    HWND WindowFromPoint(CPoint screen) const override;
    HWND SetCapture(HWND window) override;
    HWND GetCapture() const override { return m_capture; }
    void ReleaseCapture() override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    HCURSOR GetCursor() const override { return m_cursor; }
    void MessageBeep(UINT type) override;
    void NoteInput(const QEvent* e) override;

private:
    std::set<int> m_down;
    unsigned m_toggled = 0;
    bool m_noted = false;
    int m_modifiers = 0;
    int m_buttons = 0;
    QPointer<QWidget> m_capture;
    HCURSOR m_cursor = nullptr;
};

class CFakeInputService : public CInputService {
public:
    SHORT GetKeyState(int vk) const override;
    CPoint GetCursorPos() const override { return m_cursor; }
    void SetCursorPos(CPoint screen) override { m_cursor = screen; }
    HWND WindowFromPoint(CPoint screen) const override { return m_windowAt ? m_windowAt(screen) : nullptr; }
    HWND SetCapture(HWND window) override;
    HWND GetCapture() const override { return m_capture; }
    void ReleaseCapture() override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    HCURSOR GetCursor() const override { return m_shape; }
    void MessageBeep(UINT type) override { m_beeps.push_back(type); }

    void SetKeyDown(int vk, bool down);
    void SetToggled(int vk, bool on);
    void SetWindowAt(std::function<HWND(CPoint)> windowAt) { m_windowAt = std::move(windowAt); }
    const std::vector<UINT>& Beeps() const { return m_beeps; }
    // Every shape set, in order.
    const std::vector<HCURSOR>& Cursors() const { return m_shapes; }

private:
    std::set<int> m_down, m_toggled;
    CPoint m_cursor;
    std::function<HWND(CPoint)> m_windowAt;
    QPointer<QWidget> m_capture;
    HCURSOR m_shape = nullptr;
    std::vector<HCURSOR> m_shapes;
    std::vector<UINT> m_beeps;
};

CInputService& AfxGetInputService();
// Installs a service for the process; null returns to the Qt one.
void AfxSetInputService(std::unique_ptr<CInputService> service);

SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(CPoint* point);
BOOL SetCursorPos(int x, int y);
BOOL ReleaseCapture();
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL MessageBeep(UINT type);
