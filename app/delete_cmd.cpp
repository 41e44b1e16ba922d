/*
 * Removes the selected items from the job as an undoable command. The selection is taken at
 * construction, and the same list serves the removal, its undo and its redo.
 */
#include "app/delete_cmd.h"

#include "app/job_doc.h"
#include "engine/placed_img.h"
#include "resources/qvui7/job_doc_ids.h"

CDeleteCmd::CDeleteCmd(CJobDoc* document, BOOL wholeGroups)
    : CUndoCmd(document, IDS_CMD_DELETE), m_jobDoc(document) {
    document->GetSelection(m_items, wholeGroups);
}

CDeleteCmd::~CDeleteCmd() {
    // Only in the Done state are the items out of the job and owned here; after an undo the job
    // holds them again.
    if (m_state != Done) return;
    for (int i = 0; i < m_items.GetCount(); ++i) delete m_items[i].item;
}

BOOL CDeleteCmd::CanExecute(const CJobDoc& document, BOOL wholeGroups) {
    const CPlacedImg* item = document.GetCurrentItem();
    return item && (wholeGroups || item->IsTile());
}

void CDeleteCmd::Execute() {
    CUndoCmd::Execute();
    if (m_items.IsEmpty()) {
        Cancel();
        return;
    }
    m_jobDoc->RemoveItems(m_items);
    Commit();
}

void CDeleteCmd::Undo() {
    CUndoCmd::Undo();
    m_jobDoc->AddItems(m_items);
}

void CDeleteCmd::Redo() {
    CUndoCmd::Redo();
    m_jobDoc->RemoveItems(m_items);
}
