/*
 * Broadcasts a code and a text, passed as a bare pointer.
 */
#include "dialogs/shell_notify.h"

#include "platform/ui/wnd.h"

void BroadcastToThreadWindows(int code, const char* text) {
    AfxBroadcastToThreadWindows(WM_SHELL_NOTIFY, WPARAM(code), LPARAM(text));
}
