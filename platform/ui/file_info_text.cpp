#include "platform/ui/file_info_text.h"

#include "platform/base/paths.h"

namespace {

// The path without the extension of its file part.
CString StripExtension(const char* path) {
    const CString stem = SplitPathNoExtName(path);
    const CString name = SplitFileName(path);
    if (name.GetLength() == stem.GetLength()) return CString(path);
    const CString full(path);
    return full.Left(full.GetLength() - (name.GetLength() - stem.GetLength()));
}

}  // namespace

void CFileInfoText::SetFile(const char* path) {
    ShowFileInfo(path && *path ? StripExtension(path).c_str() : "");
}

void CFileInfoText::ShowFileInfo(const char* pathNoExtension) {
    if (!IsWindow()) return;
    SetWindowText(pathNoExtension && *pathNoExtension ? SplitFileName(pathNoExtension).c_str() : "");
}
