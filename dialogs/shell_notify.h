// WM_SHELL_NOTIFY: what the layout program tells all its windows: code 1 a snapshot and code 2 a
// thumbnail of the file named by the text changed, code 3 the options changed.
#pragma once

#include "platform/ui/win_messages.h"

constexpr UINT WM_SHELL_NOTIFY = 0x1400;
enum : int { SHELL_NOTIFY_SNAPSHOT = 1, SHELL_NOTIFY_THUMBNAIL = 2, SHELL_NOTIFY_OPTIONS = 3 };

// Sends WM_SHELL_NOTIFY (code, text) to every top-level window of the window thread and each of its
// descendants; returns when all have handled it.
void BroadcastToThreadWindows(int code, const char* text);
