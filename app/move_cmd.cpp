/*
 * Moves the first selected item to a sheet and position as one undoable step. The constructor only
 * records the old and new places. Execute takes the item out, shifts it and tests the new place,
 * then either commits or puts everything back and cancels. Undo and Redo repeat the shift between
 * the recorded positions.
 */
#include "app/move_cmd.h"

#include "app/job_doc.h"
#include "engine/placed_img.h"
#include "resources/qvui7/job_doc_ids.h"

CMoveCmd::CMoveCmd(CJobDoc* document, int targetSheet, int newX, int newY, BOOL bestFitOnly, BOOL noCheck)
    : CUndoCmd(document, IDS_CMD_MOVE), m_jobDoc(document), m_newX(newX), m_newY(newY),
      m_bestFitOnly(bestFitOnly), m_noCheck(noCheck) {
    document->GetSelection(m_old, FALSE);
    if (m_old.IsEmpty()) return;
    m_new = CSelection(m_old[0].item, targetSheet);
    m_oldX = m_old[0].item->GetImageRect().left;
    m_oldY = m_old[0].item->GetImageRect().top;
}

void CMoveCmd::MoveBy(int dx, int dy) { m_old[0].item->Offset(dx, dy); }

void CMoveCmd::Execute() {
    CUndoCmd::Execute();
    if (m_old.IsEmpty() || m_new[0].sheet < 0 || m_new[0].sheet >= m_jobDoc->GetLayout().GetSheetCount()) {
        Cancel();
        return;
    }
    CPlacedImg* item = m_old[0].item;
    m_jobDoc->RemoveItems(m_old);
    MoveBy(m_newX - m_oldX, m_newY - m_oldY);
    const BOOL holds = m_noCheck || m_jobDoc->TryPlaceOnSheet(item, m_new[0].sheet, m_bestFitOnly);
    // Placing may shift the item, so the position reached is recorded. From 10, asked for 50 and
    // placed at 55, Undo moves by 10 - 55 = -45.
    m_newX = item->GetImageRect().left;
    m_newY = item->GetImageRect().top;
    if (holds) {
        m_jobDoc->AddItems(m_new);
        Commit();
        return;
    }
    MoveBy(m_oldX - m_newX, m_oldY - m_newY);
    m_jobDoc->AddItems(m_old);
    Cancel();
}

void CMoveCmd::Undo() {
    CUndoCmd::Undo();
    m_jobDoc->RemoveItems(m_new);
    MoveBy(m_oldX - m_newX, m_oldY - m_newY);
    m_jobDoc->AddItems(m_old);
}

void CMoveCmd::Redo() {
    CUndoCmd::Redo();
    m_jobDoc->RemoveItems(m_old);
    MoveBy(m_newX - m_oldX, m_newY - m_oldY);
    m_jobDoc->AddItems(m_new);
}
