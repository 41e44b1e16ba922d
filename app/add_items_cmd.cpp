/*
 * Remembers an insertion as two selections, the one before it and the one current at construction,
 * so the command must be built while the new items are still selected. Undo takes those items out
 * and redo puts the same objects back.
 */
#include "app/add_items_cmd.h"

#include "app/job_doc.h"
#include "engine/placed_img.h"
#include "resources/qvui7/job_doc_ids.h"

CAddItemsCmd::CAddItemsCmd(CJobDoc* document, const CSelection& before)
    : CUndoCmd(document, IDS_CMD_ADD_ITEMS), m_jobDoc(document), m_old(before) {
    document->GetSelection(m_new, TRUE);
}

CAddItemsCmd::~CAddItemsCmd() {
    // The items are the document's from the start; only an undone command holds them.
    if (m_state != Undone) return;
    for (int i = 0; i < m_new.GetCount(); ++i) delete m_new[i].item;
}

void CAddItemsCmd::Execute() {
    CUndoCmd::Execute();
    Commit();
}

void CAddItemsCmd::Undo() {
    CUndoCmd::Undo();
    m_jobDoc->RemoveItems(m_new);
    if (!m_old.IsEmpty()) m_jobDoc->SelectFirstOf(m_old);
}

void CAddItemsCmd::Redo() {
    CUndoCmd::Redo();
    m_jobDoc->AddItems(m_new);
}
