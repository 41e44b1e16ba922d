// CComboBox and CListBox: list contents and selection by index, with the Windows search rules:
// FindString matches a prefix, FindStringExact the whole text, both without regard to case, and
// both search after the given index, wrapping round.
#pragma once

#include "platform/ui/wnd.h"

class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears; CB_ERR for -1 and for an index out of range
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);  // the count left, or CB_ERR
    void ResetContent();
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, const char* text) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* text);  // selection unchanged when not found
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetDroppedWidth(int width);
    // The dropped list as wide as its widest entry's text plus padding (never narrower than the box).
    int FitDroppedWidth(int padding = 24);
    int GetDroppedWidth() const;
};

class CListBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;            // multiple-selection lists
    int SetSel(int index, BOOL select = TRUE);  // index -1: every entry
    int GetSelCount() const;
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int FindString(int startAfter, const char* text) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* text);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    void SetHorizontalExtent(int extent);
    int GetHorizontalExtent() const;
};

// The search of both: the first entry after startAfter (-1: from the start) that matches.
int FindListString(int count, int startAfter, const QString& text, bool exact, const std::function<QString(int)>& textAt);
