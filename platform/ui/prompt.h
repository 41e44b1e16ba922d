// AfxMessageBox: the framework's own prompts (data exchange, file errors) as message boxes.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/win_defs.h"

#include <functional>

enum : UINT {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The string from the resource chain; help id -1 means the string id itself.
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = UINT(-1));

// Where the boxes go (tests record them here); null restores the default.
using MessageBoxSink = std::function<int(const CString& text, UINT type, UINT helpId)>;
void AfxSetMessageBoxSink(MessageBoxSink sink);
