// CAddItemsCmd: makes an insertion that already happened undoable; it commits at once.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CJobDoc;

class CAddItemsCmd : public CUndoCmd {
public:
    // The inserted items are the document's selection now, whole tile groups included.
    CAddItemsCmd(CJobDoc* document, const CSelection& before);
    ~CAddItemsCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;

private:
    CJobDoc* m_jobDoc;
    CSelection m_old;
    CSelection m_new;
};
