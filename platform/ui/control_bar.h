// CControlBar: the base of the bars along a frame's edges: tool bars and status bars (Qt bars in
// the frame's own areas) and bars the system draws itself (windows of the framework, laid out
// along the edge their CBRS_ style names, in the order they were created, each as thick as its
// CalcFixedLayout says). A visible bar runs its update handlers at idle.
#pragma once

#include "platform/ui/wnd.h"

class CFrameWnd;

enum : DWORD {
    CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000, CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_LEFT = 0x0100, CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0400,
    CBRS_BORDER_BOTTOM = 0x0800, CBRS_BORDER_ANY = 0x0F00, CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020,
    CBRS_FLOAT_MULTI = 0x0040, CBRS_BORDER_3D = 0x0080, CBRS_HIDE_INPLACE = 0x0008, CBRS_SIZE_DYNAMIC = 0x0004,
    CBRS_SIZE_FIXED = 0x0002, CBRS_FLOATING = 0x0001, CBRS_GRIPPER = 0x00400000,
    CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT,
    CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
    CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
    CBRS_ALL = 0x0040FFFF,
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // Along the bar: bStretch asks for the whole edge; bHorz for a top or bottom bar.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Bars the system draws: the paint of the bar's window.
    virtual void DoPaint(CDC* pDC);

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsVisible() const;
    CFrameWnd* GetDockingFrame() const;
    virtual int GetCount() const { return 0; }

    BOOL m_bAutoDelete = FALSE;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void PostNcDestroy() override;
    // WM_IDLEUPDATECMDUI: the update of a visible bar, through its owner frame.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
};
