/*
 * Makes copies of the first selected item and keeps them in one CSelection per copy, which Undo
 * and Redo then take out of and put back into the document. Both constructors read the selection
 * at once, so a later change of selection does not alter what is copied. Execute may ask for the
 * count, then places the copies one by one and commits.
 */
#include "app/duplicate_cmd.h"

#include "app/duplicate_count_dlg.h"
#include "app/job_doc.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "resources/qvui7/job_doc_ids.h"

#include <algorithm>

CDuplicateCmd::CDuplicateCmd(CJobDoc* document, int count, BOOL askCount)
    : CUndoCmd(document, IDS_CMD_DUPLICATE), m_jobDoc(document), m_askCount(askCount),
      m_count(std::clamp(count, 1, kMaxCount)) {
    TakeSelection();
}

CDuplicateCmd::CDuplicateCmd(CJobDoc* document, int targetSheet, int x, int y, BOOL bestFitOnly)
    : CUndoCmd(document, IDS_CMD_DUPLICATE), m_jobDoc(document), m_targetSheet(targetSheet), m_targetX(x),
      m_targetY(y), m_bestFitOnly(bestFitOnly) {
    TakeSelection();
}

CDuplicateCmd::~CDuplicateCmd() {
    // Only in the Done state does the document hold the copies; in other states, such as after
    // Undo, they belong to the command and are deleted here.
    if (m_state == Done) return;
    for (CSelection& copy : m_copies)
        for (int i = 0; i < copy.GetCount(); ++i) delete copy[i].item;
}

void CDuplicateCmd::TakeSelection() {
    m_jobDoc->GetSelection(m_old, TRUE);
    // An empty selection leaves m_item null, which makes Execute cancel.
    if (m_old.IsEmpty()) return;
    m_item = m_old[0].item;
    m_group = m_item->GetTileGroup();
    // A selected tile stands for its whole poster, so the copy is made from the group's source.
    if (m_group) m_item = m_group->GetSource();
}

void CDuplicateCmd::Execute() {
    CUndoCmd::Execute();
    if (!m_item || (m_group && !m_group->GetGrid())) {
        Cancel();
        return;
    }
    if (m_askCount) {
        CDuplicateCountDlg dialog;
        if (m_item->GetImage()) dialog.m_name = m_item->GetImage()->GetName();
        dialog.m_count = m_count;
        // A cancelled dialog ends the command here, with its one Cancel.
        if (dialog.DoModal() != IDOK) {
            Cancel();
            return;
        }
        m_count = std::clamp(dialog.m_count, 1, kMaxCount);
    }
    // Sized before the loop because PlaceCopy fills the elements in place by index.
    m_copies.assign(size_t(m_count), CSelection());
    for (int i = 0; i < m_count; ++i) PlaceCopy(i);
    Commit();
}

void CDuplicateCmd::PlaceCopy(int index) {
    auto* copy = new CPlacedImg(*m_item);
    if (m_group) {
        // The tiles are placed by the insertion itself.
        m_jobDoc->InsertItem(copy, std::make_unique<CTileGrid>(*m_group->GetGrid()), &m_copies[size_t(index)],
                             CJobDoc::HINT_ADDED);
        return;
    }
    m_copies[size_t(index)] = PlaceSingle(copy);
    m_jobDoc->AddItems(m_copies[size_t(index)]);
}

CSelection CDuplicateCmd::PlaceSingle(CPlacedImg* copy) {
    // The drop point counts only for a single copy, as several would land on top of each other.
    if (m_targetSheet == -1 || m_count > 1) return CSelection(copy, m_jobDoc->PlaceOnFirstFreeSheet(copy));
    const CRect& r = copy->GetImageRect();
    // The shift is relative to the copy's present place: with left at 300 and a target of 1000 it
    // moves by 700.
    copy->Offset(m_targetX - r.left, m_targetY - r.top);
    if (m_jobDoc->TryPlaceOnSheet(copy, m_targetSheet, m_bestFitOnly)) return CSelection(copy, m_targetSheet);
    return CSelection(copy, m_jobDoc->PlaceOnFirstFreeSheet(copy));
}

void CDuplicateCmd::Undo() {
    CUndoCmd::Undo();
    for (const CSelection& copy : m_copies) m_jobDoc->RemoveItems(copy);
    m_jobDoc->SelectFirstOf(m_old);
}

void CDuplicateCmd::Redo() {
    CUndoCmd::Redo();
    // Puts the same item objects back where they were, without placing them anew.
    for (const CSelection& copy : m_copies) m_jobDoc->AddItems(copy);
}
