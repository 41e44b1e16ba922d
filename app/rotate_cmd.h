// CRotateCmd: turns the current image (a poster as a whole) by the next quarter turn.
#pragma once

#include "app/items_cmd.h"

class CJobDoc;

class CRotateCmd : public CItemsCmd {
public:
    explicit CRotateCmd(CJobDoc* document);
    void Execute() override;

    // The rotation after degrees: 0, 90, 180 and 270 in turn; any other value gives 0.
    static int NextRotation(int degrees);
    // A current item whose image can be turned.
    static BOOL CanExecute(const CJobDoc& document);

private:
    CJobDoc* m_jobDoc;
};
