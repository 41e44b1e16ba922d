/*
 * Keeps what the window shows in step with the job. Document updates arrive in OnUpdate, which
 * refreshes the scaler, then the tracker, then the rulers, and invalidates only what the hint
 * calls for. The scaler is the shared link between layout pixels and view coordinates, so it has
 * to be current before the others use it. Scrolling and sizing lead to UpdateRulers as well, which
 * does nothing until OnInitialUpdate has set m_initialised.
 */
#include "app/job_view.h"

#include "app/item_draw.h"
#include "app/job_doc.h"
#include "app/orva_app.h"
#include "app/ruler_records.h"
#include "app/selection.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/sys_colors.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CJobView, CScrollView)

namespace {

// Flag words of the item drawing by IniQvShowImages: snapshots, thumbnails, hatched frames only.
constexpr int kDrawSnapshots = 270;
constexpr int kDrawThumbnails = 269;
constexpr int kDrawFrames = 268;

}  // namespace

CJobView::CJobView() : m_scaler(std::make_unique<CViewScaler>(this)), m_tracker(std::make_unique<CImgTracker>()) {
    m_bCenter = TRUE;
    OnMessage(WM_SHELL_NOTIFY, &CJobView::OnShellNotify);
    MapEditCommands();
    MapPrintCommands();
}

CJobView::~CJobView() = default;

CJobDoc* CJobView::GetDocument() const { return dynamic_cast<CJobDoc*>(m_pDocument); }

// Counts each step as a halving. A client of 800 and a document of 3000 need log2(3.75), about
// 1.9, so 2 steps, and 3000 / 4 = 750 fits. A document that already fits gives 0.
int CJobView::InitialZoomSteps(int clientWidth, int docWidth) {
    if (clientWidth <= 0 || docWidth <= 0) return 0;
    const double r = double(clientWidth) / docWidth;
    const double need = -std::log2(r);
    if (need <= 0) return 0;
    return std::min(int(std::ceil(need)), kMaxInitialZoomSteps);
}

void CJobView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    ScrollToPosition(CPoint(0, 0));
    Invalidate();
    CRect client;
    GetClientRect(&client);
    const int steps = InitialZoomSteps(client.Width(), m_scaler->GetTotalSize().cx);
    // Stops early when the scaler refuses a further step.
    for (int i = 0; i < steps && m_scaler->ZoomOut(); ++i) {
    }
    SetTrackerFromDocument();
    // Must be set before the call below, which returns at once while it is 0.
    m_initialised = 1;
    UpdateRulers(RL_HORZ | RL_VERT);
}

// Only the first item of a selection gets the handles.
void CJobView::SetTrackerFromSelection(const CSelection& selection) {
    if (selection.IsEmpty()) m_tracker->SetRectEmpty();
    else SetTrackerFromItem(selection[0].item, *m_scaler, selection[0].sheet, *m_tracker);
}

void CJobView::SetTrackerFromDocument() {
    CSelection current;
    if (CJobDoc* doc = GetDocument()) doc->GetSelection(current, FALSE);
    SetTrackerFromSelection(current);
}

void CJobView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    CJobDoc* doc = GetDocument();
    if (!doc) return;
    const CSelection* hinted = dynamic_cast<const CSelection*>(pHint);
    if (lHint == CJobDoc::HINT_CURRENT) {
        CSelection selection;
        // A selection sent with the hint wins over asking the document.
        if (hinted) selection = *hinted;
        else doc->GetSelection(selection, FALSE);
        CClientDC dc(this);
        OnPrepareDC(&dc);
        // Drawn at the old place before the tracker moves and at the new place afterwards; moving
        // it first would lose the old place.
        m_tracker->DrawHandles(&dc);
        SetTrackerFromSelection(selection);
        if (!selection.IsEmpty()) {
            m_tracker->DrawHandles(&dc);
            ScrollItemIntoView(selection[0].item, this, *m_scaler, selection[0].sheet);
        }
        return;
    }
    // The mapper comes first because the tracker and the rulers are both computed through it.
    doc->SetupMapper(*m_scaler);
    SetTrackerFromDocument();
    UpdateRulers(RL_HORZ | RL_VERT);
    // The range test relies on the order of the hint values: a new hint numbered between these two
    // would be handled here as well.
    if (hinted && lHint >= CJobDoc::HINT_INSERTED && lHint <= CJobDoc::HINT_REMOVED) {
        for (int i = 0; i < hinted->GetCount(); ++i) InvalidateItem((*hinted)[i].item, this, *m_scaler, (*hinted)[i].sheet);
        if (CPlacedImg* current = doc->GetCurrentItem())
            ScrollItemIntoView(current, this, *m_scaler, doc->GetCurrentSheet());
        if (lHint == CJobDoc::HINT_INSERTED && hinted->GetCount() > 0) RequestSnapshots((*hinted)[0].item);
    }
    // Other hints repaint no more than the items invalidated above.
    if (lHint == CJobDoc::HINT_LAYOUT || lHint == CJobDoc::HINT_SHEETS) Invalidate();
}

// A new image's files (those embedded in a document first) get fresh previews from the album program.
void CJobView::RequestSnapshots(const CPlacedImg* item) {
    COrvaApp* app = GetOrvaApp();
    if (!app || !item) return;
    std::vector<CString> paths;
    GetItemSubImageNames(item, paths);
    paths.push_back(GetItemSourceName(item));
    app->StartSnapshotUpdate(paths);
}

void CJobView::OnDraw(CDC* pDC) {
    CJobDoc* doc = GetDocument();
    if (!doc) return;
    const int show = IniFile.GetInt(IniQvShowImages);
    doc->DrawItems(pDC, *m_scaler, show == 0 ? kDrawSnapshots : show == 1 ? kDrawThumbnails : kDrawFrames);
    // Drawn after the items so that the handles lie on top of them.
    m_tracker->DrawHandles(pDC);
}

BOOL CJobView::OnEraseBkgnd(CDC* pDC) {
    CScrollView::OnEraseBkgnd(pDC);
    // A prepared DC of its own converts the document's extent to device pixels; the painting then
    // goes through pDC in those pixels.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CSize total = m_scaler->GetTotalSize();
    CRect doc(0, 0, total.cx, total.cy);
    dc.LPtoDP(&doc);
    CRect client;
    GetClientRect(&client);
    CRect r;
    r.IntersectRect(doc, client);
    // Where the document is clipped by the window, the extra pixel puts the frame line just
    // outside the client area, so no border shows in the middle of a sheet.
    r.InflateRect(1, 1);
    CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
    pDC->FrameRect(&r, &frame);
    CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
    const CRect below(r.left + 3, r.bottom, r.right + 3, r.bottom + 3);
    pDC->FillRect(&below, &shadow);
    // The shadow starts 3 pixels below the document's top: with client top 0, a document top of 10
    // gives 13. Scrolled to -200, it gives max(-3, -200) + 3 = 0, the window's edge.
    const CRect right(r.right, std::max(client.top - 3, doc.top) + 3, r.right + 3, r.bottom);
    pDC->FillRect(&right, &shadow);
    return TRUE;
}

void CJobView::OnSize(UINT nType, int cx, int cy) {
    CScrollView::OnSize(nType, cx, cy);
    // Done before the rulers, which read positions that depend on the scroll state.
    m_scaler->UpdateScrollSizes();
    if (nType != SIZE_MINIMIZED) UpdateRulers(RL_HORZ | RL_VERT);
}

// Every scroll (a scroll code or an item brought into view) moves the rulers too.
BOOL CJobView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    // The drag outline is taken off while the window's image moves, and put back after.
    const bool outline = bDoScroll && m_tracker->IsDragging() && !m_tracker->IsHidden();
    if (outline) m_tracker->HideOutline();
    const BOOL result = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    if (outline) m_tracker->ShowOutline();
    // A call with bDoScroll FALSE moves nothing, so the rulers stay.
    if (result && bDoScroll) UpdateRulers(RL_HORZ | RL_VERT);
    return result;
}

// Describes the whole document to the rulers twice: as a boundary in screen pixels and as a range
// in the user's unit. Both start from the same view rectangle, so the ends of one match the ends
// of the other. Only the directions in mask are filled in and flagged.
void CJobView::UpdateRulers(int mask) {
    if (!m_initialised || !IsWindow()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CSize total = m_scaler->GetTotalSize();
    CPoint corners[2] = {CPoint(0, 0), CPoint(total.cx, total.cy)};
    dc.LPtoDP(corners, 2);
    ClientToScreen(&corners[0]);
    ClientToScreen(&corners[1]);
    _RLBOUNDARY boundary;
    boundary.flags = mask & (RL_HORZ | RL_VERT);
    if (mask & RL_HORZ) {
        boundary.hFrom = corners[0].x;
        boundary.hTo = corners[1].x;
    }
    if (mask & RL_VERT) {
        boundary.vFrom = corners[0].y;
        boundary.vTo = corners[1].y;
    }
    RulerSetBoundary(this, boundary);

    // The sheet index is ignored: the vertical range runs on over all sheets.
    CRect layout;
    m_scaler->ViewToLayoutRect(CRect(0, 0, total.cx, total.cy), &layout);
    const CUnitTable* units = GetAppSettings().GetUnitTable();
    // Without a unit table the range is in plain pixels and the unit name is empty.
    auto toUnits = [units](int pixels) { return units ? units->PixelsToUnits(pixels) : double(pixels); };
    _RLRANGE range;
    range.flags = boundary.flags;
    if (mask & RL_HORZ) {
        range.hFrom = toUnits(layout.left);
        range.hTo = toUnits(layout.right);
    }
    if (mask & RL_VERT) {
        range.vFrom = toUnits(layout.top);
        range.vTo = toUnits(layout.bottom);
    }
    const CUnitRecord* unit = units ? units->GetUnit() : nullptr;
    range.SetUnit(unit ? unit->name.c_str() : "");
    RulerSetRange(this, range);
}

LRESULT CJobView::OnShellNotify(WPARAM code, LPARAM) {
    const int show = IniFile.GetInt(IniQvShowImages);
    // Code 1 matters only while snapshots are shown and code 2 only while thumbnails are; code 3
    // acts at once in every display mode.
    if ((code == 1 && show == 0) || (code == 2 && show == 1)) {
        // A burst of notifications gives one repaint.
        KillTimer(TIMER_REPAINT);
        // Restarting the timer puts the repaint 3000 ms after the last notification. If no timer
        // can be had, the repaint is requested now.
        if (!SetTimer(TIMER_REPAINT, kRepaintDelayMs)) Invalidate();
    } else if (code == 3) {
        UpdateRulers(RL_HORZ | RL_VERT);
        Invalidate();
    }
    return 0;
}

void CJobView::SetStatus(UINT id) {
    if (CWnd* top = GetTopLevelParent()) top->SendMessage(WM_SETMESSAGESTRING, id);
}

void CJobView::RunCommand(CUndoCmd* command) {
    // A factory may return null, which counts as nothing to do.
    if (command) command->Execute();
}
