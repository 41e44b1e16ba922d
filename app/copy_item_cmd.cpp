/*
 * Inserts a copy of a placed image as an undoable step. The constructor notes the old selection
 * and what to copy, Execute fills m_new, and Undo and Redo take those same items out of the job
 * and put them back.
 */
#include "app/copy_item_cmd.h"

#include "app/job_doc.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "resources/qvui7/job_doc_ids.h"

CCopyItemCmd::CCopyItemCmd(CJobDoc* document, CPlacedImg* source)
    : CUndoCmd(document, IDS_CMD_ADD_ITEMS), m_jobDoc(document), m_source(source),
      m_group(source ? source->GetTileGroup() : nullptr) {
    document->GetSelection(m_old, TRUE);
    if (m_group) m_source = m_group->GetSource();
}

CCopyItemCmd::~CCopyItemCmd() {
    // While the command is done the job holds the new items; after an undo only m_new still refers
    // to them, so they are deleted here.
    if (m_state == Done) return;
    for (int i = 0; i < m_new.GetCount(); ++i) delete m_new[i].item;
}

BOOL CCopyItemCmd::EveryTileFits() const {
    for (const CTileGroup::Placement& p : m_group->GetPlacements())
        if (!m_jobDoc->FitsSheet(*p.sheet->GetAt(p.position))) return FALSE;
    return TRUE;
}

void CCopyItemCmd::Execute() {
    CUndoCmd::Execute();
    if (!m_source) {
        Cancel();
        return;
    }
    auto* copy = new CPlacedImg(*m_source);
    std::unique_ptr<CTileGrid> grid;
    // The group is tested first because EveryTileFits dereferences it. If one tile is too large,
    // the copy goes in without a grid.
    if (m_group && m_group->GetGrid() && EveryTileFits()) grid = std::make_unique<CTileGrid>(*m_group->GetGrid());
    m_jobDoc->InsertItem(copy, std::move(grid), &m_new, CJobDoc::HINT_ADDED);
    Commit();
}

void CCopyItemCmd::Undo() {
    CUndoCmd::Undo();
    m_jobDoc->RemoveItems(m_new);
    if (!m_old.IsEmpty()) m_jobDoc->SelectFirstOf(m_old);
}

void CCopyItemCmd::Redo() {
    CUndoCmd::Redo();
    m_jobDoc->AddItems(m_new);
}
