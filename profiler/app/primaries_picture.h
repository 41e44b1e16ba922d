// The test pictures of the primaries dialogs, seen through a narrow interface: a picture window
// shows a picture converted in the background through a colour function, and tells its owner by
// WM_COMMAND (low word the notify command, high word 1 for Enter and 2 for Escape or close, lParam the
// window's handle) when it wants to go; the owner deletes the window while handling that command, so
// the window sends it as the last thing its handler does (or posts it). The window class registers
// a factory at start-up; without one the dialogs open no pictures.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/win_messages.h"

class CFunc_8;
class CWnd;

class IPrimariesPicture {
public:
    virtual ~IPrimariesPicture() = default;
    virtual HWND GetSafeHwnd() const = 0;
    // Converts the picture through transform (not owned; unchanged while the conversion runs).
    virtual void StartConversion(const CFunc_8* transform) = 0;
    // Returns once no conversion runs.
    virtual void StopConversion() = 0;
};

// A window for the picture at path, owned by owner, notifying notifyCommand; null when the picture
// cannot be loaded.
using CPrimariesPictureFactory =
    std::function<std::unique_ptr<IPrimariesPicture>(const char* path, CWnd* owner, unsigned notifyCommand)>;

void SetPrimariesPictureFactory(CPrimariesPictureFactory factory);
const CPrimariesPictureFactory& GetPrimariesPictureFactory();
