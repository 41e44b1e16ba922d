// CItemsCmd: a command that replaces the selected items by new ones (tile, size, crop, turn). It owns
// its new items until it is done, and its old ones while it is done when ownsOld is set.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CPlacedImg;
class CTileGroup;

class CItemsCmd : public CUndoCmd {
public:
    // The document must have a current item.
    CItemsCmd(CCommandDoc* document, UINT nameId, BOOL ownsOld);
    ~CItemsCmd() override;

    void Undo() override;
    void Redo() override;

    const CSelection& GetOld() const { return m_old; }
    const CSelection& GetNew() const { return m_new; }

protected:
    CSelection m_old;
    CPlacedImg* m_item = nullptr;  // the first selected item, or its tile group's source
    CTileGroup* m_group = nullptr;
    BOOL m_ownsOld;
    CSelection m_new;
};
