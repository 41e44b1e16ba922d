// The program's image file dialogs: one file or several, with the importers' open-image filter; the
// chosen folder is remembered in IniQvLastImageFolder when the caller gave no initial folder. The
// import dialog with its preview panel registers itself as the factory; until it does, the plain file
// dialog serves.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog_service.h"

#include <functional>
#include <memory>
#include <vector>

using ImageDialogFactory =
    std::function<std::unique_ptr<CFileDialog>(const char* fileName, const char* filter, DWORD flags, CWnd* parent)>;
// Returns the previous factory; an empty one returns to the plain dialog.
ImageDialogFactory SetImageDialogFactory(ImageDialogFactory factory);

// path in: the initial file name; out: the chosen full path.
BOOL BrowseImageFile(CString& path, DWORD flags, const char* title, const char* initialDir);
// paths in: the first is the initial file name; out: every chosen full path in the dialog's order.
// filterIndex (may be null) receives the chosen filter's index (1-based).
BOOL BrowseImageFiles(std::vector<CString>& paths, DWORD flags, const char* title, const char* initialDir,
                      int* filterIndex);
