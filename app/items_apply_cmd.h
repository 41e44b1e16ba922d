// CItemsApplyCmd: a command that changes the selected items in place through Apply, which toggles
// between the old and the new state, so that the same call serves Commit, Undo and Redo.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

class CAbstImg;
class CPlacedImg;

// Kinds of ChooseSubImage: every part, RGB parts only, RGB and CMYK parts.
enum : int { SUBIMG_ANY = 0, SUBIMG_RGB = 1, SUBIMG_RGB_CMYK = 2 };

class CItemsApplyCmd : public CUndoCmd {
public:
    CItemsApplyCmd(CCommandDoc* document, UINT nameId);

    void Commit() override;
    void Undo() override;
    void Redo() override;
    virtual void Apply() = 0;

    // The part of the current image an operation applies to. index comes in as the preselected part and
    // goes out as the chosen one (-1: the document itself). FALSE when the operator cancels, or when
    // kind SUBIMG_RGB finds nothing RGB to apply to.
    BOOL ChooseSubImage(int kind, CAbstImg** chosen, int* index);

protected:
    void Reapply();

    CSelection m_items;
    CPlacedImg* m_item = nullptr;
};
