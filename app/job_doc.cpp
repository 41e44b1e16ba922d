/*
 * Keeps one layout of sheets and a current item, held as a sheet index plus a POSITION in that
 * sheet's list. Undo commands change the job through RemoveItems and AddItems, which also move the
 * current item, send hints to the views and mark the job modified. Since commands and the current
 * position both refer into the layout, whatever replaces the layout has to drop them as well.
 * Selecting next or previous walks the current sheet's list first and then the other sheets in a
 * circle.
 */
#include "app/job_doc.h"

#include "dialogs/error_reports.h"
#include "app/job_doc_services.h"
#include "app/undo_cmd.h"
#include "engine/job_layout.h"
#include "engine/tile_group.h"
#include "output/jet_sheet_device.h"
#include "output/print_device_handle.h"
#include "platform/base/res_format.h"
#include "platform/ui/cmd_ui.h"
#include "resources/qvui7/job_doc_ids.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CJobDoc, CDocument)

CSize CJobDoc::s_defaultSize(0, 0);
double CJobDoc::s_defaultResolution = 0.0;

namespace {

// Adapts the layout's callback, which passes a CString, to a report function that takes a plain C
// string.
int ReportPrintWarningOf(int code, const CString& imageName) { return ReportPrintWarning(code, imageName.c_str()); }

}  // namespace

// NewLayout runs here so that m_layout is set from the start; the other methods use it without a
// null check.
CJobDoc::CJobDoc() : CCommandDoc(kUndoLevels) {
    MapCommand(ID_EDIT_UNDO, CN_COMMAND, [this] { OnEditUndo(); });
    MapCommand(ID_EDIT_REDO, CN_COMMAND, [this] { OnEditRedo(); });
    MapUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI* ui) { OnUpdateEditUndo(ui); });
    MapUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI* ui) { OnUpdateEditRedo(ui); });
    MapUpdateCommandUI(ID_FILE_SAVE, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapUpdateCommandUI(ID_FILE_SAVE_AS, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapCommand(ID_JOB_CHECK_SHEET_SIZE, CN_COMMAND, [] { CheckLoadedSheetSizes(); });
    MapInsertCommands();
    NewLayout();
}

CJobDoc::~CJobDoc() {
    // The commands first: a done command still names items of the layout.
    GetUndoManager().Clear();
}

void CJobDoc::SetNewJobDefaults(CSize size, double resolution) {
    s_defaultSize = size;
    s_defaultResolution = resolution;
}

CSize CJobDoc::GetDefaultSheetSize() { return s_defaultSize; }
double CJobDoc::GetDefaultResolution() { return s_defaultResolution; }

// The layout keeps a modified flag of its own, and either one makes the job modified;
// SetModifiedFlag writes both so that clearing takes effect.
BOOL CJobDoc::IsModified() { return m_layout->IsModified() ? TRUE : CDocument::IsModified(); }

void CJobDoc::SetModifiedFlag(BOOL bModified) {
    CDocument::SetModifiedFlag(bModified);
    m_layout->SetModifiedFlag(bModified);
}

void CJobDoc::DeleteContents() {
    CDocument::DeleteContents();
    NewLayout();
}

void CJobDoc::NewLayout() {
    // Commands name items of the layout that goes.
    GetUndoManager().Clear();
    // m_layout is still null on the first call, the one from the constructor.
    if (m_layout) m_layout->DeleteContents();
    m_layout = std::make_unique<CJobLayout>(s_defaultSize.cx, s_defaultSize.cy, s_defaultResolution);
    LoadPrintMarks(*m_layout);
    m_currentSheet = 0;
    // Set directly and not through ClearCurrentItem, so no hint goes to the views from here.
    m_currentItem = nullptr;
}

void CJobDoc::OnEditUndo() { GetUndoManager().Undo(); }
void CJobDoc::OnEditRedo() { GetUndoManager().Redo(); }

void CJobDoc::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CString text;
    AfxFormatString1(text, IDS_UNDO_NAME, GetUndoManager().GetUndoName());
    pCmdUI->SetText(text);
    pCmdUI->Enable(GetUndoManager().GetUndoCount() > 0);
}

void CJobDoc::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CString text;
    AfxFormatString1(text, IDS_REDO_NAME, GetUndoManager().GetRedoName());
    pCmdUI->SetText(text);
    pCmdUI->Enable(GetUndoManager().GetRedoCount() > 0);
}

// The POSITION means something only together with its sheet, so an index outside the layout counts
// as no current item.
CPlacedImg* CJobDoc::GetCurrentItem() const {
    if (!m_currentItem || m_currentSheet < 0 || m_currentSheet >= m_layout->GetSheetCount()) return nullptr;
    return m_layout->GetSheet(m_currentSheet)->GetAt(m_currentItem);
}

BOOL CJobDoc::GetSelection(CSelection& out, BOOL wholeGroups) {
    out.RemoveAll();
    CPlacedImg* item = GetCurrentItem();
    if (!item) return FALSE;
    // The current tile goes first in the group's list, because the commands take entry 0 as their
    // item.
    if (wholeGroups && item->IsTile()) CollectTileGroup(item->GetTileGroup(), out, item);
    else out.Add(item, m_currentSheet);
    return TRUE;
}

void CJobDoc::AddItems(const CSelection& items) {
    for (int i = 0; i < items.GetCount(); ++i) {
        while (items[i].sheet >= m_layout->GetSheetCount()) m_layout->AddSheet();
        // By now the sheet exists: an item for sheet 3 in a job of two sheets has had two sheets
        // appended.
        m_layout->PlaceImage(items[i].item, m_layout->GetSheet(items[i].sheet), 1);
    }
    // Selecting comes before the added hint, so views may get HINT_CURRENT first.
    SelectFirstOf(items);
    CSelection hint(items);
    UpdateAllViews(nullptr, HINT_ADDED, &hint);
    SetModifiedFlag(TRUE);
}

// Pairs whose sheet or item is not in the layout are skipped, yet the hint still carries the whole
// list.
void CJobDoc::RemoveItems(const CSelection& items) {
    for (int i = 0; i < items.GetCount(); ++i) {
        if (items[i].sheet < 0 || items[i].sheet >= m_layout->GetSheetCount()) continue;
        CSheet* sheet = m_layout->GetSheet(items[i].sheet);
        POSITION pos = sheet->Find(items[i].item);
        if (!pos) continue;
        // RemoveAt invalidates this position, so the current item is reset before SelectPrevious
        // could step from it.
        if (pos == m_currentItem) {
            m_currentSheet = 0;
            m_currentItem = nullptr;
        }
        sheet->RemoveAt(pos);
    }
    SelectPrevious();
    CSelection hint(items);
    UpdateAllViews(nullptr, HINT_REMOVED, &hint);
    SetModifiedFlag(TRUE);
}

// Setting the same item again sends no hint, and a null position clears the current item whatever
// the sheet.
void CJobDoc::SetCurrentItem(int sheet, POSITION position) {
    if (sheet == m_currentSheet && position == m_currentItem) return;
    if (!position) {
        ClearCurrentItem();
        return;
    }
    m_currentSheet = sheet;
    m_currentItem = position;
    CSelection hint(GetCurrentItem(), sheet);
    UpdateAllViews(nullptr, HINT_CURRENT, &hint);
}

void CJobDoc::ClearCurrentItem() {
    if (!m_currentItem) return;
    m_currentSheet = 0;
    m_currentItem = nullptr;
    CSelection none;
    UpdateAllViews(nullptr, HINT_CURRENT, &none);
}

void CJobDoc::SelectFirstOf(const CSelection& items) {
    if (items.IsEmpty() || items[0].sheet < 0 || items[0].sheet >= m_layout->GetSheetCount()) return;
    SetCurrentItem(items[0].sheet, m_layout->GetSheet(items[0].sheet)->Find(items[0].item));
}

// n runs up to count, so the starting sheet is tried last: from sheet 1 of 3 the order is 2, 0, 1.
// With one filled sheet the selection thus wraps to its own first item.
bool CJobDoc::SelectOnNextSheet(int from) {
    const int count = m_layout->GetSheetCount();
    for (int n = 1; n <= count; ++n) {
        const int i = (from + n) % count;
        CSheet* sheet = m_layout->GetSheet(i);
        if (!sheet->IsEmpty()) {
            SetCurrentItem(i, sheet->GetHeadPosition());
            return true;
        }
    }
    return false;
}

bool CJobDoc::SelectOnPreviousSheet(int from) {
    const int count = m_layout->GetSheetCount();
    for (int n = 1; n <= count; ++n) {
        // In C++ the remainder of a negative number is negative, hence the added count: from 0 of
        // 3, (0 - 1) % 3 is -1, and (-1 + 3) % 3 gives sheet 2.
        const int i = ((from - n) % count + count) % count;
        CSheet* sheet = m_layout->GetSheet(i);
        if (!sheet->IsEmpty()) {
            SetCurrentItem(i, sheet->GetTailPosition());
            return true;
        }
    }
    return false;
}

void CJobDoc::SelectNext() {
    if (GetCurrentItem()) {
        // GetNext advances the position it is given, so it works on a copy; m_currentItem has to
        // keep its old value for SetCurrentItem to notice the change.
        POSITION pos = m_currentItem;
        m_layout->GetSheet(m_currentSheet)->GetNext(pos);
        if (pos) {
            SetCurrentItem(m_currentSheet, pos);
            return;
        }
    }
    if (!SelectOnNextSheet(m_currentSheet)) ClearCurrentItem();
}

void CJobDoc::SelectPrevious() {
    if (GetCurrentItem()) {
        POSITION pos = m_currentItem;
        m_layout->GetSheet(m_currentSheet)->GetPrev(pos);
        if (pos) {
            SetCurrentItem(m_currentSheet, pos);
            return;
        }
    }
    if (!SelectOnPreviousSheet(m_currentSheet)) ClearCurrentItem();
}

// first is only noted with its sheet during the walk and put in front afterwards. If it is null or
// not found in the group, firstSheet stays -1 and the list keeps plain sheet order.
void CJobDoc::CollectTileGroup(const CTileGroup* group, CSelection& out, const CPlacedImg* first) const {
    out.RemoveAll();
    int firstSheet = -1;
    for (int i = 0; i < m_layout->GetSheetCount(); ++i)
        for (CPlacedImg* item : *m_layout->GetSheet(i)) {
            if (item->GetTileGroup() != group) continue;
            if (item == first) firstSheet = i;
            else out.Add(item, i);
        }
    if (firstSheet >= 0) out.InsertFirst(const_cast<CPlacedImg*>(first), firstSheet);
}

int CJobDoc::GetMapperSheetHeight() const {
    if (m_layout->GetSheetHeight() > 0) return m_layout->GetSheetHeight();
    // With width 1000, a lowest bottom of 1500 gives 2000 and one of 2600 gives 2600.
    return std::max(2 * m_layout->GetSheetWidth(), GetFirstSheet()->GetMaxBottom());
}

// A point that hits no image, or a sheet outside the layout, deselects.
void CJobDoc::SelectItemAt(int sheet, CPoint point) {
    if (sheet < 0 || sheet >= m_layout->GetSheetCount()) {
        ClearCurrentItem();
        return;
    }
    CSheet* s = m_layout->GetSheet(sheet);
    CPlacedImg* hit = s->FindAt(point.x, point.y);
    if (hit) SetCurrentItem(sheet, s->Find(hit));
    else ClearCurrentItem();
}

BOOL CJobDoc::IsEmpty() const {
    for (int i = 0; i < m_layout->GetSheetCount(); ++i)
        if (!m_layout->GetSheet(i)->IsEmpty()) return FALSE;
    return TRUE;
}

void CJobDoc::ScaleJob(double factor) {
    m_layout->Scale(factor);
    // Scaling cannot be undone, and no earlier command can replay its items into the rescaled
    // layout.
    GetUndoManager().Clear();
    UpdateAllViews(nullptr, HINT_LAYOUT);
}

// Returns 0 without printing when the handle has no device. jobDevice is a local that lives just
// for this call, while the callback stays set on the layout afterwards.
int CJobDoc::Print(CPrintDeviceHandle& device, CProgress* progress, int copies) {
    if (!device.GetDevice()) return 0;
    m_layout->SetAbortCallback(&ReportPrintWarningOf);
    CJetSheetDevice jobDevice(*device.GetDevice());
    return m_layout->Print(&jobDevice, GetJobDocServices().importManager, progress, copies);
}

int CJobDoc::CutJob(ISheetCutter* cutter, CProgress* progress) { return m_layout->CutSheets(cutter, progress); }
