// The job view's mouse and keys: picking, the 200 ms move start, resize and move drags with
// snapping and auto-scroll, the drop into another job window, context menus and key scrolling.
#include "app/copy_item_cmd.h"
#include "app/delete_cmd.h"
#include "app/duplicate_cmd.h"
#include "app/item_draw.h"
#include "app/job_doc.h"
#include "app/job_view.h"
#include "app/move_cmd.h"
#include "app/ruler_records.h"
#include "app/selection.h"
#include "platform/base/message_service.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/job_view_ids.h"
#include "resources/qvui7/job_view_menu_ids.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace {

// The high bit of the key state means the key is down. The low bit only tells whether it is
// toggled, so testing the whole value would also report a released key.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void ShowCursor(unsigned id) {
    if (HCURSOR cursor = AfxLoadResCursor(id)) SetCursor(cursor);
}

// Notes the input that ends an auto-scroll (keys, mouse moves, the left button's release) and a
// quit, without taking the events from their windows.
class CAutoScrollWatch : public QObject {
public:
    // A filter on the application object sees the events of all its widgets, so input going to
    // another window ends the scroll too. It lasts only as long as this object.
    CAutoScrollWatch() { qApp->installEventFilter(this); }
    ~CAutoScrollWatch() override { qApp->removeEventFilter(this); }
    bool stop = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseMove:
        case QEvent::Quit:
            stop = true;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) stop = true;
            break;
        default:
            break;
        }
        // FALSE lets each event go on to its receiver, so the release or key that stops the scroll
        // still reaches the view and ends or updates the drag there.
        return false;
    }
};

// Lower bound of a move drag in OnTimer, used in place of the total height; sideways a move is
// held to the total width.
constexpr int kMoveBottom = 32767;

}  // namespace

// The viewport origin set by OnPrepareDC places the area in client pixels. With an origin of (0,
// -100) and m_totalDev of 500 x 800 the result is (0, -100, 500, 700).
CRect CJobView::DeviceArea() {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CPoint o = dc.GetViewportOrg();
    return CRect(o.x, o.y, o.x + m_totalDev.cx, o.y + m_totalDev.cy);
}

// Right and bottom are exclusive, so the last valid pixel is one less: in an area from 0 to 500, x
// = 620 becomes 499. The inner max keeps the upper bound from falling below the lower one in an
// empty area, where std::clamp would be undefined.
CPoint CJobView::ClampToArea(CPoint p) {
    const CRect area = DeviceArea();
    p.x = std::clamp(p.x, area.left, std::max(area.left, area.right - 1));
    p.y = std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1));
    return p;
}

CPoint CJobView::DeviceToView(CPoint p) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&p);
    return p;
}

// Takes a client point and, on TRUE, hands it back in view coordinates; on FALSE it stays as it
// was. A hit on the tracker keeps the selection, even where the tracker reaches past the area, and
// the point is then clamped. Elsewhere in the area the item under the point is selected first,
// which is why the callers hit-test again afterwards, now with a view point and TRUE.
BOOL CJobView::PickPoint(CPoint& point) {
    const bool onTracker = m_tracker->HitTest(this, point, FALSE) != -1;
    if (!DeviceArea().PtInRect(point)) {
        if (!onTracker) return FALSE;
        point = ClampToArea(point);
    } else if (!onTracker) {
        CPoint layout;
        const int sheet = m_scaler->ViewToLayoutPoint(DeviceToView(point), &layout);
        if (CJobDoc* doc = GetDocument()) doc->SelectItemAt(sheet, layout);
    }
    point = DeviceToView(point);
    return TRUE;
}

void CJobView::OnLButtonDown(UINT nFlags, CPoint point) {
    CJobDoc* doc = GetDocument();
    // A press with another button held, or during a drag, changes neither the selection nor the
    // drag kind.
    if (doc && !(nFlags & (MK_RBUTTON | MK_MBUTTON)) && !m_tracker->IsDragging()) {
        CPoint p = point;
        m_dragKind = PickPoint(p) ? m_tracker->HitTest(this, p, TRUE) : -1;
        if (m_dragKind != -1) {
            // Kept in view coordinates for OnTimer, which starts the move from here and not from
            // where the mouse is by then.
            m_pressPoint = p;
            CSelection current;
            doc->GetSelection(current, FALSE);
            m_itemIsTile = !current.IsEmpty() && IsItemTile(current[0].item);
            // A move waits for the timer, so a click released sooner only selects, since
            // OnLButtonUp kills the timer. A resize starts at once, but not for a tile.
            if (m_dragKind == CImgTracker::MODE_MOVE) {
                if (!SetTimer(TIMER_MOVE, kMoveDelayMs)) AfxMessageBox("Too many clocks or timers!", MB_ICONINFORMATION);
            } else if (CPlacedImg* item = doc->GetCurrentItem(); item && !m_itemIsTile) {
                // Bounded by the item's own sheet, so the image cannot be dragged into the one above.
                const CSize maximum = m_scaler->LayoutToViewSize(doc->GetMaxTileSize(*item));
                if (m_tracker->StartDrag(m_dragKind, this, p.x, p.y, m_scaler->GetSheetRect(doc->GetCurrentSheet()),
                                         maximum.cx, maximum.cy))
                    SetStatus(IDS_RESIZE_STARTED);
            }
        }
    }
    CScrollView::OnLButtonDown(nFlags, point);
}

void CJobView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_MOVE) {
        // Both timers here are one-shot: each is killed before its work, or it would fire again
        // and start another drag or repaint.
        KillTimer(TIMER_MOVE);
        const CSize total = m_scaler->GetTotalSize();
        // Cursor and status only for a drag that started.
        if (m_tracker->StartDrag(CImgTracker::MODE_MOVE, this, m_pressPoint.x, m_pressPoint.y,
                                 CRect(0, 0, total.cx, kMoveBottom), 0, 0)) {
            ShowCursor(IDCUR_MOVE_IN_VIEW);
            SetStatus(IDS_MOVE_STARTED);
        }
    } else if (nIDEvent == TIMER_REPAINT) {
        KillTimer(TIMER_REPAINT);
        Invalidate();
    } else {
        CScrollView::OnTimer(nIDEvent);
    }
}

void CJobView::OnMouseMove(UINT nFlags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    _RLMARKER marker;
    marker.flags = RL_HORZ | RL_VERT;
    marker.hValue = screen.x;
    marker.vValue = screen.y;
    marker.hShow = marker.vShow = 1;
    // The ruler marker gets screen coordinates, while TrackMouse below takes the client point.
    RulerSetMarker(this, marker);
    if (m_tracker->IsDragging()) TrackMouse(point.x, point.y);
    CScrollView::OnMouseMove(nFlags, point);
}

// Null means either no job view or this view itself; overThis, when given, tells the two apart.
CJobView* CJobView::OtherViewAt(CPoint screen, bool* overThis) {
    CWnd* wnd = CWnd::WindowFromPoint(screen);
    if (overThis) *overThis = wnd == this;
    CJobView* view = wnd ? dynamic_cast<CJobView*>(wnd) : nullptr;
    return view != this ? view : nullptr;
}

// Takes client coordinates. It runs on mouse moves and also when Shift or Ctrl changes, so cursor
// and snapping follow the keys with the mouse at rest. The outline is hidden first and shown again
// only at the end, so it stays hidden while a move is outside the client area.
void CJobView::TrackMouse(int x, int y) {
    if (!m_tracker->IsDragging()) return;
    m_tracker->HideOutline();
    const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    const bool move = m_tracker->GetMode() == CImgTracker::MODE_MOVE;
    CRect client;
    GetClientRect(&client);
    CPoint p(x, y);
    // Only a move can leave the view for another job. A resize goes on outside the client area
    // with its point clamped.
    if (move) {
        if (!client.PtInRect(p)) {
            CPoint screen = p;
            ClientToScreen(&screen);
            ShowCursor(OtherViewAt(screen, nullptr) ? (ctrl ? IDCUR_COPY_TO_JOB : IDCUR_MOVE_TO_JOB) : IDCUR_NO_DROP);
            return;
        }
        ShowCursor(ctrl ? IDCUR_COPY_IN_VIEW : IDCUR_MOVE_IN_VIEW);
    }

    const int band = GetSystemMetrics(SM_CXVSCROLL), bandY = GetSystemMetrics(SM_CYHSCROLL);
    // The scroll bands are one scroll bar wide along each edge. With a bar of 17 pixels, a client
    // 800 wide scrolls at x below 17 or from 783 on. A client of 51 or less has no bands, as they
    // would leave too little room between them.
    if (client.Width() > 3 * band && client.Height() > 3 * bandY) {
        CRect inner = client;
        inner.DeflateRect(band, bandY);
        UINT code = 0;
        // The low byte is the horizontal code and the high byte the vertical one, with 0xFF for no
        // scroll. As SB_LINEUP is 0 and SB_LINEDOWN 1, the four codes are 0x00FF, 0x01FF, 0xFF00
        // and 0xFF01, so 0 is free to mean no band. Up and down are tested first, so a corner
        // scrolls vertically.
        if (p.y < inner.top) code = MAKEWORD(0xFF, SB_LINEUP);
        else if (p.y >= inner.bottom) code = MAKEWORD(0xFF, SB_LINEDOWN);
        else if (p.x < inner.left) code = MAKEWORD(SB_LINEUP, 0xFF);
        else if (p.x >= inner.right) code = MAKEWORD(SB_LINEDOWN, 0xFF);
        if (code) AutoScroll(code);
        // AutoScroll pumps messages, so a release or Escape may have ended the drag meanwhile, and
        // a nested TrackMouse may have shown the outline again.
        if (!m_tracker->IsDragging()) return;
        m_tracker->HideOutline();
    }

    // Converted only now, because scrolling moves the origin and the same client point then lies
    // elsewhere in the view.
    const CPoint v = DeviceToView(ClampToArea(p));
    m_tracker->Track(v.x, v.y);
    CJobDoc* doc = GetDocument();
    // Shift snaps a move to a place that fits on the sheet; a tile being copied with Ctrl is left
    // unsnapped.
    if (move && shift && !(m_itemIsTile && ctrl) && doc) {
        const CRect outer = m_tracker->GetMovingOuterRect();
        CRect layout;
        const int sheet = m_scaler->ViewToLayoutRect(outer, &layout);
        // With Ctrl the dragged image stays where it is, so it counts as an obstacle.
        if (sheet >= 0 && sheet < doc->GetLayout().GetSheetCount() && doc->FitRectOnSheet(&layout, sheet, !ctrl)) {
            const CRect fitted = m_scaler->LayoutToViewRect(sheet, layout);
            CRect moving = m_tracker->GetMovingRect();
            // The fit is found for the outer rectangle, and the moving one is shifted by the same
            // distance. If the outer left goes from 100 to 112, the moving rectangle goes 12 to
            // the right and keeps its size.
            moving.OffsetRect(fitted.left - outer.left, fitted.top - outer.top);
            m_tracker->SetMovingRect(moving);
        }
    }
    m_tracker->ShowOutline();
}

void CJobView::AutoScroll(UINT scrollCode) {
    // The call with FALSE only asks whether there is room to scroll. The flag stops nesting: the
    // pump below delivers mouse moves, which come back here through TrackMouse.
    if (m_autoScrolling || !OnScroll(scrollCode, 0, FALSE)) return;
    m_autoScrolling = true;
    // Messages handled in the pump can destroy this window. The pointer then turns null, and it is
    // tested before any member is used, both in the loop and after it.
    QPointer<QWidget> self = GetSafeHwnd();
    CAutoScrollWatch watch;
    while (true) {
        // Pumped before each step, so that input already waiting stops the scroll before another
        // line goes by. The loop also ends when OnScroll can go no further.
        AfxPumpWaitingMessages();
        if (!self || watch.stop || !m_tracker->IsDragging()) break;
        if (!OnScroll(scrollCode, 0, TRUE)) break;
    }
    if (self) m_autoScrolling = false;
}

void CJobView::OnLButtonUp(UINT nFlags, CPoint point) {
    // Stops a pending move start, so that a short click does not turn into a drag after the
    // release.
    KillTimer(TIMER_MOVE);
    CJobDoc* doc = GetDocument();
    if (!m_tracker->IsDragging() || !doc) {
        CScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    // The keys count as they are at the release, whatever they were when the drag began.
    const BOOL shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
    const CPoint v = DeviceToView(ClampToArea(point));
    CRect client;
    GetClientRect(&client);
    CRect rect;
    if (m_tracker->GetMode() != CImgTracker::MODE_MOVE) {
        BOOL keepAspect = TRUE;
        // When EndDrag returns FALSE no command runs. The same holds for a resize while no scale
        // factory is set.
        if (m_tracker->EndDrag(v.x, v.y, &rect, &keepAspect)) {
            CRect layout;
            m_scaler->ViewToLayoutRect(rect, &layout);
            if (const ScaleCmdFactory& make = ScaleFactory()) RunCommand(make(*doc, layout, keepAspect));
        }
    } else if (client.PtInRect(point)) {
        if (m_tracker->EndDrag(v.x, v.y, &rect, nullptr)) {
            CPoint layout;
            const int sheet = m_scaler->ViewToLayoutPoint(rect.TopLeft(), &layout);
            // The top left corner of the final rectangle is the target, in layout coordinates of
            // its sheet. Shift asks for a best fit only; Alt, for a move, skips the placement
            // check.
            if (ctrl) RunCommand(new CDuplicateCmd(doc, sheet, layout.x, layout.y, shift));
            else RunCommand(new CMoveCmd(doc, sheet, layout.x, layout.y, shift, alt));
        }
    } else {
        // Cancelled first, so this job's item stays at its old place until EndMoveOutside has
        // found a target. Over anything but another job view, nothing changes.
        m_tracker->CancelDrag();
        CPoint screen = point;
        ClientToScreen(&screen);
        EndMoveOutside(screen, ctrl);
    }
    SetStatus(AFX_IDS_IDLEMESSAGE);
    CScrollView::OnLButtonUp(nFlags, point);
}

void CJobView::EndMoveOutside(CPoint screen, bool ctrl) {
    CJobView* target = OtherViewAt(screen, nullptr);
    CJobDoc* doc = GetDocument();
    if (!target || !doc) return;
    CSelection current;
    doc->GetSelection(current, FALSE);
    if (current.IsEmpty()) return;
    // The copy runs before the delete, because the other view is handed this document's own item.
    // Only the first selected item is passed.
    target->DropItem(current[0].item);
    // Without Ctrl the image moves from this job into the other one.
    if (!ctrl) RunCommand(new CDeleteCmd(doc, TRUE));
}

// Called on the view under the mouse, so the copy command runs against the receiving job.
void CJobView::DropItem(CPlacedImg* item) {
    if (CJobDoc* doc = GetDocument(); doc && item) RunCommand(new CCopyItemCmd(doc, item));
}

void CJobView::OnRButtonDown(UINT nFlags, CPoint point) {
    KillTimer(TIMER_MOVE);
    if (!(nFlags & (MK_LBUTTON | MK_MBUTTON)) && !m_tracker->IsDragging()) {
        CPoint p = point;
        // Picks as the left button does, so the menu applies to the item under the mouse. The kind
        // is kept for OnRButtonUp.
        m_dragKind = PickPoint(p) ? m_tracker->HitTest(this, p, TRUE) : -1;
    }
    CScrollView::OnRButtonDown(nFlags, point);
}

void CJobView::OnRButtonUp(UINT nFlags, CPoint point) {
    KillTimer(TIMER_MOVE);
    if (!(nFlags & (MK_LBUTTON | MK_MBUTTON)) && !m_tracker->IsDragging()) {
        CMenu menu;
        // The item menu appears only if the press hit the tracker's move part; a resize handle or
        // an empty place gives the view menu. The main window owns the popup and gets its
        // commands.
        if (menu.LoadMenu(m_dragKind == CImgTracker::MODE_MOVE ? IDR_MENU_ITEM : IDR_MENU_VIEW)) {
            if (CMenu* popup = menu.GetSubMenu(0)) {
                CPoint screen = point;
                ClientToScreen(&screen);
                popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
            }
        }
    }
    CScrollView::OnRButtonUp(nFlags, point);
}

void CJobView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Bit 14 is set when the key was already down, which marks auto-repeat. A held Shift or Ctrl
    // thus updates the drag once.
    const bool repeat = (nFlags & 0x4000) != 0;
    switch (nChar) {
    case VK_TAB:
        if (CJobDoc* doc = GetDocument()) {
            if (KeyDown(VK_SHIFT)) doc->SelectPrevious();
            else doc->SelectNext();
        }
        return;
    case VK_SHIFT:
    case VK_CONTROL:
        if (m_tracker->IsDragging() && !repeat) {
            CPoint p;
            GetCursorPos(&p);
            ScreenToClient(&p);
            TrackMouse(p.x, p.y);
        }
        return;
    case VK_ESCAPE:
        if (m_tracker->IsDragging()) {
            m_tracker->CancelDrag();
            SetStatus(AFX_IDS_IDLEMESSAGE);
        }
        return;
    // The scroll keys use the same two-byte codes as TrackMouse: 0xFF leaves that direction alone.
    case VK_PRIOR: OnScroll(MAKEWORD(0xFF, SB_PAGEUP), 0, TRUE); return;
    case VK_NEXT: OnScroll(MAKEWORD(0xFF, SB_PAGEDOWN), 0, TRUE); return;
    case VK_HOME: OnScroll(MAKEWORD(0xFF, SB_TOP), 0, TRUE); return;
    case VK_END: OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE); return;
    case VK_LEFT: OnScroll(MAKEWORD(SB_LINEUP, 0xFF), 0, TRUE); return;
    case VK_UP: OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0, TRUE); return;
    case VK_RIGHT: OnScroll(MAKEWORD(SB_LINEDOWN, 0xFF), 0, TRUE); return;
    case VK_DOWN: OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE); return;
    default: CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CJobView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Tracks again without the released key, so the copy cursor or the snapping goes at once.
    if ((nChar == VK_SHIFT || nChar == VK_CONTROL) && m_tracker->IsDragging()) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        TrackMouse(p.x, p.y);
        return;
    }
    CScrollView::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CJobView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CJobDoc* doc = GetDocument();
    CSelection current;
    if (doc) doc->GetSelection(current, FALSE);
    // The tracker's cursors show only for a current item that is not a tile, in line with
    // OnLButtonDown, which starts no resize for tiles.
    if (doc && doc->GetCurrentItem() && !(current.GetCount() && IsItemTile(current[0].item)) &&
        m_tracker->SetCursor(this, nHitTest))
        return TRUE;
    return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}
