// Wrappers of the common controls the system's templates use: up-down, slider, progress bar and
// tree.
#pragma once

#include "platform/ui/wnd.h"

#include <vector>

class QTreeWidgetItem;

// An arrow held for nSec seconds steps by nInc from then on; CtlUpDown::Accel carries the same two
// fields.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

class CSpinButtonCtrl : public CWnd {
public:
    // Takes full ints and passes them on unchanged, so both names accept the same values.
    void SetRange(int lower, int upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    // The position; with a buddy integer, the buddy's text is read first.
    int GetPos32(BOOL* error = nullptr) const;
    BOOL SetAccel(int count, const UDACCEL* accels);
    UINT GetAccel(int count, UDACCEL* accels) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int pos);
    void SetTicFreq(int frequency);
    int SetPageSize(int size);
    int SetLineSize(int size);
};

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();

private:
    // Starts at 10, the step a Windows progress bar has by default.
    int m_step = 10;
};

// A tree handle is the Qt item's own address, so it dangles as soon as that item is deleted.
typedef QTreeWidgetItem* HTREEITEM;
// TVI_ROOT and TVI_LAST are marker numbers, not items. They must be compared for before a handle
// is dereferenced.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
// TVE_TOGGLE has the bits of both other codes (1 | 2 = 3), so a code has to be compared whole; a
// test for the TVE_EXPAND bit would also match a toggle.
enum : UINT { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };

class CTreeCtrl : public CWnd {
public:
    // With both defaults the new item goes to the top level, behind the items already there.
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL DeleteAllItems();
    BOOL DeleteItem(HTREEITEM item);
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL IsExpanded(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
};
