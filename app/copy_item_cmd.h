// CCopyItemCmd: a copy of a placed image (of this or another job) inserted into the job; a poster keeps
// its grid when every tile fits this job's sheets.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CJobDoc;
class CPlacedImg;
class CTileGroup;

class CCopyItemCmd : public CUndoCmd {
public:
    CCopyItemCmd(CJobDoc* document, CPlacedImg* source);
    ~CCopyItemCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;

    const CSelection& GetNew() const { return m_new; }

private:
    BOOL EveryTileFits() const;

    CJobDoc* m_jobDoc;
    CSelection m_old;
    CPlacedImg* m_source;  // the item to copy, or its tile group's source
    CTileGroup* m_group;
    CSelection m_new;
};
