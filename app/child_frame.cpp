/*
 * Connects a job view with its two rulers. Records arrive as messages whose LPARAM points to a
 * structure, and its flags choose the ruler that gets the values. Activation is tracked in
 * m_active, which decides whether markers may show and whether a drop has to activate the window
 * first. Ruler visibility comes from the settings at creation and after an options change, and
 * from the toggle command in between.
 */
#include "app/child_frame.h"

#include "app/job_shell.h"
#include "app/ruler_records.h"
#include "app/ruler_scale.h"
#include "dialogs/shell_notify.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"

#include <QLayout>
#include <QMdiArea>

#include <vector>

namespace {

constexpr WPARAM kOptionsChanged = 3;

}  // namespace

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

CChildFrame::CChildFrame() {
    OnMessage(WM_RULER_BOUNDARY, &CChildFrame::OnRulerBoundary);
    OnMessage(WM_RULER_RANGE, &CChildFrame::OnRulerRange);
    OnMessage(WM_RULER_MARKER, &CChildFrame::OnRulerMarker);
    OnMessage(WM_SHELL_NOTIFY, &CChildFrame::OnShellNotify);
    MapCommand(ID_VIEW_RULERS, CN_COMMAND, [this] { OnViewRulers(); });
    MapUpdateCommandUI(ID_VIEW_RULERS, [this](CCmdUI* ui) { OnUpdateViewRulers(ui); });
}

CChildFrame::~CChildFrame() = default;

int& CChildFrame::CascadeCounter() {
    static int counter = 0;
    return counter;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    CMDIFrameWnd* main = GetMDIFrame();
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    // Only a window with all four values left at default joins the cascade, and only in the
    // application's main frame; a position or size given by the creator is kept.
    if (cs.x == CW_USEDEFAULT && cs.y == CW_USEDEFAULT && cs.cx == CW_USEDEFAULT && cs.cy == CW_USEDEFAULT &&
        area && main == AfxGetMainWnd()) {
        // A job opened from the command line comes before the main window is shown: lay the hidden
        // window out first, so the cascade sees the real workspace.
        QWidget* window = main->GetSafeHwnd();
        // The layout is tested here because it is dereferenced below; a window without one is
        // measured as if it were visible.
        const bool hidden = window && !window->isVisible() && window->layout();
        if (hidden) {
            // The outer layout goes first, since it gives the children the sizes that the frame's
            // own layout then works from.
            window->layout()->setGeometry(window->rect());
            main->RecalcLayout();
        }
        // The viewport of a hidden area is sized only once it shows.
        const QRect viewport = hidden ? QRect(QPoint(), area->contentsRect().size()) : area->viewport()->rect();
        const CRect client(0, 0, viewport.width(), viewport.height());
        const CRect rect = CascadeRect(client, CSize(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)),
                                       CSize(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)),
                                       CascadeCounter());
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.Width();
        cs.cy = rect.Height();
    }
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    // Returning -1 makes the creation of the window fail, here and for either ruler.
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    // The horizontal ruler first, so that it spans the corner above the vertical one.
    if (!m_horizontal.Create(this, kHorizontalRulerId, CRuler::HORIZONTAL)) return -1;
    if (!m_vertical.Create(this, kVerticalRulerId, CRuler::VERTICAL)) return -1;
    ShowRulers();
    DragAcceptFiles(TRUE);
    return 0;
}

void CChildFrame::ShowRulers() {
    // Reads the setting afresh on each call, so a ruler toggled by hand goes back to the stored
    // choice.
    const BOOL show = IniFile.GetInt(IniQvShowRulers) != 0;
    ShowControlBar(&m_horizontal, show, FALSE);
    ShowControlBar(&m_vertical, show, FALSE);
    RecalcLayout();
}

void CChildFrame::RemoveMarkers() {
    m_horizontal.SetMarker(-1, FALSE);
    m_vertical.SetMarker(-1, FALSE);
}

BOOL CChildFrame::OnNcActivate(BOOL bActive) {
    // Set before the markers are removed and before the base runs, so marker records that arrive
    // from here on are judged by the new state.
    m_active = bActive != FALSE;
    if (!m_active) RemoveMarkers();
    return CMDIChildWnd::OnNcActivate(bActive);
}

BOOL CChildFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CView* view = GetActiveView();
    // Without a view, over another window or outside the view's client area, the mouse has no
    // position to mark. An inactive frame lost its markers when it was deactivated.
    if (m_active && (!view || pWnd != view || nHitTest != HTCLIENT)) RemoveMarkers();
    return CMDIChildWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CChildFrame::OnDropFiles(HDROP hDropInfo) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    std::vector<CString> files;
    for (UINT i = 0; i < count; ++i) {
        // The length comes back without the terminating zero, hence the extra character: a path of
        // 12 characters gets a buffer of 13.
        std::vector<char> name(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, name.data(), UINT(name.size()));
        files.emplace_back(name.data());
    }
    // The names are copied by now, so the drop handle can be released before files are opened,
    // which may take long or show dialogs.
    DragFinish(hDropInfo);

    IJobShell* shell = AfxGetJobShell();
    bool firstImage = true;
    for (const CString& file : files) {
        if (shell && shell->IsImageFile(file.c_str())) {
            if (firstImage) {
                // Only the first image brings the program and this window forward; a drop without
                // images leaves the activation alone here.
                firstImage = false;
                if (CMDIFrameWnd* main = GetMDIFrame()) main->SetForegroundWindow();
                if (!m_active) MDIActivate();
            }
            shell->InsertImageFile(GetActiveDocument(), file.c_str());
        } else if (CWinApp* app = AfxGetApp()) {
            app->OpenDocumentFile(file.c_str());
        }
    }
}

void CChildFrame::OnViewRulers() {
    // The horizontal ruler's state decides for both, so they end up alike even if they differed
    // before. The setting is not written.
    const BOOL show = !m_horizontal.IsVisible();
    ShowControlBar(&m_horizontal, show, FALSE);
    ShowControlBar(&m_vertical, show, FALSE);
    RecalcLayout();
}

void CChildFrame::OnUpdateViewRulers(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_horizontal.IsVisible() ? 1 : 0); }

LRESULT CChildFrame::OnRulerBoundary(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const _RLBOUNDARY*>(lParam);
    if (!record) return 0;
    // The two flags are tested separately, so one record can update either ruler, both or neither.
    if (record->flags & RL_HORZ) m_horizontal.SetBoundary(record->hFrom, record->hTo, TRUE);
    if (record->flags & RL_VERT) m_vertical.SetBoundary(record->vFrom, record->vTo, TRUE);
    return 0;
}

LRESULT CChildFrame::OnRulerRange(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const _RLRANGE*>(lParam);
    if (!record) return 0;
    if (record->flags & RL_HORZ) m_horizontal.SetRange(record->hFrom, record->hTo, TRUE);
    if (record->flags & RL_VERT) m_vertical.SetRange(record->vFrom, record->vTo, TRUE);
    char unit[_RLRANGE::kUnitChars + 1] = {};
    // The unit may fill its field without a terminating zero. The copy stops at kUnitChars, and
    // the additional zeroed character ends the string.
    for (int i = 0; i < _RLRANGE::kUnitChars && record->unit[i]; ++i) unit[i] = record->unit[i];
    // The horizontal ruler carries the unit as its window text, and is repainted even when the
    // record changed only the vertical range.
    m_horizontal.SetWindowText(unit);
    m_horizontal.Invalidate();
    return 0;
}

LRESULT CChildFrame::OnRulerMarker(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const _RLMARKER*>(lParam);
    // Ignored while inactive, or a late record would bring back the markers that deactivation
    // removed.
    if (!record || !m_active) return 0;
    if (record->flags & RL_HORZ) m_horizontal.SetMarker(record->hValue, record->hShow);
    if (record->flags & RL_VERT) m_vertical.SetMarker(record->vValue, record->vShow);
    return 0;
}

LRESULT CChildFrame::OnShellNotify(WPARAM wParam, LPARAM) {
    if (wParam == kOptionsChanged) ShowRulers();
    return 0;
}
