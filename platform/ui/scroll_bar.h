// CScrollBar: a scroll bar control of a dialog template (or a track bar): its range and position.
// Setting them from code sends no scroll message to the parent.
#pragma once

#include "platform/ui/wnd.h"

class CScrollBar : public CWnd {
public:
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    // Returns the previous position; the position is held within the range.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const;
};
