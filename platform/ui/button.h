// CButton, CStatic and CEdit: the wrappers of push buttons, check boxes, radio buttons, labels
// and edit controls.
#pragma once

#include "platform/ui/wnd.h"

class CBitmap;

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    // Shows the bitmap's picture on the button (its pixels are copied); null clears it.
    void SetBitmap(const CBitmap* bitmap);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
};

class CStatic : public CWnd {
public:
    // Shows an image (SS_BITMAP or SS_ICON statics); a null image clears it.
    void SetImage(const class QImage& image);
};

class CEdit : public CWnd {
public:
    // The edit's modified flag: set when the operator changes the text, cleared by a new text.
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text);
    void LimitText(int maxChars = 0);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
};
