// CStartWnd: the surface of the main frame's MDI area while no wizard runs: a coloured area with one
// button per profile kind (printer, monitor, scanner) laid out from template 101. One kind is the
// current choice; Tab, the arrows and Page Up/Down move it around the cycle printer → monitor →
// scanner, and a click or Enter confirms it, which starts that kind's wizard through the main frame.
#pragma once

#include "platform/ui/child_dlg.h"
#include "platform/ui/wnd.h"
#include "profiler/app/kind_button.h"

class CMainFrame;

enum : UINT {
    WM_START_CREATE_CONTROLS = WM_USER + 100,
    WM_START_SHOW_CONTROLS = WM_USER + 101,
    WM_START_HIDE_CONTROLS = WM_USER + 102,
};

class CStartWnd : public CWnd {
public:
    static constexpr unsigned kBackground = 0x0080A040;   // RGB 64,160,128 as COLORREF
    static constexpr UINT kTemplateId = 101;

    // frame may be null (the choice then moves the buttons only).
    explicit CStartWnd(CMainFrame* frame);

    int GetChoice() const { return m_choice; }
    // Nothing when id is the current choice; else moves the highlight and tells the frame.
    void Choose(int id);
    void Step(int n);
    // The kind n steps along the cycle from current; n may be negative.
    static int StepFrom(int current, int n);

    void GetContentRect(CRect* rect) const { m_controls.GetRect(rect); }
    void CenterContent() { m_controls.CenterInParent(); }
    CKindButton& GetButton(int id);

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    LRESULT OnCreateControls(WPARAM, LPARAM);
    LRESULT OnShowControls(WPARAM, LPARAM);
    LRESULT OnHideControls(WPARAM, LPARAM);
    void ChooseAndConfirm(int id);
    void Confirm();

    CMainFrame* m_frame;
    int m_choice = 0;
    BOOL m_shift = FALSE;
    CChildDlg m_controls;
    CKindButton m_printer, m_scanner, m_monitor, m_picture;
};
