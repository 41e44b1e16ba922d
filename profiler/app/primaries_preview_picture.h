// The pictures of the primaries dialogs: preview picture windows whose notifications reach the dialog
// as a posted WM_COMMAND (id, code) carrying the window's handle, so the dialog may delete the window
// while it handles one.
#pragma once

#include "profiler/app/primaries_picture.h"

#include <memory>

// A picture window for path, or null when the picture cannot be loaded.
std::unique_ptr<IPrimariesPicture> CreatePrimariesPreviewPicture(const char* path, CWnd* owner, unsigned notifyCommand);
