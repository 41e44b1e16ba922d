/*
 * Reads a drop record without changing it; a null record gives 0 or FALSE.
 */
#include "platform/ui/drop_files.h"

#include <algorithm>
#include <cstring>

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return UINT(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const CString& path = drop->files[index];
    UINT length = UINT(path.GetLength());
    if (!buffer || size == 0) return length;
    // One byte is kept for the terminator: a path of 10 characters with size 8 copies 7 and
    // returns 7.
    UINT copied = std::min(length, size - 1);
    std::memcpy(buffer, path.c_str(), copied);
    buffer[copied] = '\0';
    return copied;
}

BOOL DragQueryPoint(HDROP drop, CPoint* point) {
    if (!drop || !point) return FALSE;
    *point = drop->point;
    return TRUE;
}

void DragFinish(HDROP) {}
