// CMoveCmd: moves the current item (a tile alone) to a place on a sheet; where that place is not free
// it goes to the best free spot, or, when it may not, back where it was and the command cancels.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CJobDoc;

class CMoveCmd : public CUndoCmd {
public:
    // (newX, newY): where the image's top-left corner is wanted. noCheck keeps it there unchecked.
    CMoveCmd(CJobDoc* document, int targetSheet, int newX, int newY, BOOL bestFitOnly, BOOL noCheck);

    void Execute() override;
    void Undo() override;
    void Redo() override;

    // The image's top-left corner after Execute.
    int GetNewX() const { return m_newX; }
    int GetNewY() const { return m_newY; }

private:
    void MoveBy(int dx, int dy);

    CJobDoc* m_jobDoc;
    CSelection m_old;
    CSelection m_new;
    int m_oldX = 0;
    int m_oldY = 0;
    int m_newX;
    int m_newY;
    BOOL m_bestFitOnly;
    BOOL m_noCheck;
};
