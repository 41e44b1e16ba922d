/*
 * Swaps two sets of items in the document, m_old read from the selection by the constructor and
 * m_new, taking one set off its sheets before the other is placed.
 */
#include "app/items_cmd.h"

#include "app/command_doc.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"

namespace {

void DeleteItems(CSelection& items) {
    for (int i = 0; i < items.GetCount(); ++i) {
        delete items[i].item;
        items[i].item = nullptr;
    }
}

}  // namespace

CItemsCmd::CItemsCmd(CCommandDoc* document, UINT nameId, BOOL ownsOld) : CUndoCmd(document, nameId), m_ownsOld(ownsOld) {
    document->GetSelection(m_old, TRUE);
    if (m_old.IsEmpty()) return;
    m_item = m_old[0].item;
    m_group = m_item->GetTileGroup();
    if (m_group) m_item = m_group->GetSource();
}

CItemsCmd::~CItemsCmd() {
    // After an undo the old items are back on the sheets, so only m_new may be freed.
    if (m_state != Done) DeleteItems(m_new);
    else if (m_ownsOld) DeleteItems(m_old);
}

void CItemsCmd::Undo() {
    CUndoCmd::Undo();
    m_document->RemoveItems(m_new);
    m_document->AddItems(m_old);
}

void CItemsCmd::Redo() {
    CUndoCmd::Redo();
    m_document->RemoveItems(m_old);
    m_document->AddItems(m_new);
}
