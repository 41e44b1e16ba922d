// CChildFrame: the frame of a job window: the job view with a ruler along the top (spanning the
// corner box) and one along the left edge below it. It hands the view's ruler records to the
// rulers, removes the markers when the mouse leaves the view or the frame loses activation, shows
// or hides the rulers by the settings and the toggle command, places new windows in a cascade and
// takes files dropped on it: images are inserted into its job, other files opened as documents.
#pragma once

#include "app/ruler.h"
#include "platform/ui/mdi_child_wnd.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    static constexpr UINT kHorizontalRulerId = 59632;
    static constexpr UINT kVerticalRulerId = 59633;
    static constexpr UINT ID_VIEW_RULERS = 32784;

    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnNcActivate(BOOL bActive) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnDropFiles(HDROP hDropInfo) override;

    // Both rulers shown when the setting says so, else hidden.
    void ShowRulers();
    CRuler& GetHorizontalRuler() { return m_horizontal; }
    CRuler& GetVerticalRuler() { return m_vertical; }
    bool IsActive() const { return m_active; }

    // The cascade's step, shared by every job window of the process.
    static int& CascadeCounter();

private:
    void RemoveMarkers();
    void OnViewRulers();
    void OnUpdateViewRulers(CCmdUI* pCmdUI);
    LRESULT OnRulerBoundary(WPARAM, LPARAM lParam);
    LRESULT OnRulerRange(WPARAM, LPARAM lParam);
    LRESULT OnRulerMarker(WPARAM, LPARAM lParam);
    LRESULT OnShellNotify(WPARAM wParam, LPARAM);

    bool m_active = false;
    CRuler m_horizontal{CRuler::HORIZONTAL};
    CRuler m_vertical{CRuler::VERTICAL};
};
