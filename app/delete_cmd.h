// CDeleteCmd: takes the current item (with its whole tile group, or a single tile) out of the job; the
// command keeps the items while it is done.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CJobDoc;

class CDeleteCmd : public CUndoCmd {
public:
    CDeleteCmd(CJobDoc* document, BOOL wholeGroups);
    ~CDeleteCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;

    // Whole groups: a current item. A single tile: a current item that is a tile.
    static BOOL CanExecute(const CJobDoc& document, BOOL wholeGroups);

private:
    CJobDoc* m_jobDoc;
    CSelection m_items;
};
