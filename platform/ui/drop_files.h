// Files dropped on a window (WM_DROPFILES): the paths in the order the desktop lists them and the
// point of the drop in client coordinates. The record belongs to the framework and lives for the
// handling of the message.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/win_defs.h"

#include <vector>

struct CDropFiles {
    std::vector<CString> files;
    CPoint point;
};
typedef CDropFiles* HDROP;

// With index 0xFFFFFFFF the number of files; else the length of that path, copied into buffer
// (cut to size - 1 characters and terminated) when one is given.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, CPoint* point);
void DragFinish(HDROP drop);
