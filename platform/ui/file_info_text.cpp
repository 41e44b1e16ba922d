#include "platform/ui/file_info_text.h"

#include "platform/base/paths.h"

namespace {

// The path without the extension of its file part (a leading "." starts no extension).
CString StripExtension(const CString& path) {
    const int extension = SplitFileName(path).GetLength() - SplitPathNoExtName(path).GetLength();
    return path.Left(path.GetLength() - extension);
}

}  // namespace

void CFileInfoText::SetFile(const char* path) {
    ShowFileInfo(path && *path ? StripExtension(CString(path)).c_str() : "");
}

void CFileInfoText::ShowFileInfo(const char* pathNoExtension) {
    if (!IsWindow()) return;
    SetWindowText(pathNoExtension && *pathNoExtension ? SplitFileName(pathNoExtension).c_str() : "");
}
