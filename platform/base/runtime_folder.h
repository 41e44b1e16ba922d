// The private folder of a user's running programs: their instance locks and the sockets they serve.
// $XDG_RUNTIME_DIR/calderine when $XDG_RUNTIME_DIR is an absolute folder owned by the user, else "run"
// in the configuration folder. It is made with mode 0700; a link or a folder of someone else is
// refused, and wider permissions are narrowed to 0700.
#pragma once

#include "platform/base/cstring.h"

// Empty (with the reason) when there is no folder that is safe to use.
CString GetRuntimeFolder(CString* error = nullptr);
