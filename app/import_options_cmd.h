// CImportOptionsCmd: the importer's options of the current image, edited on a copy that replaces it.
#pragma once

#include "app/items_cmd.h"

class CJobDoc;

class CImportOptionsCmd : public CItemsCmd {
public:
    explicit CImportOptionsCmd(CJobDoc* document);
    void Execute() override;

    // A current item whose importer has options to edit.
    static BOOL CanExecute(const CJobDoc& document);

private:
    CJobDoc* m_jobDoc;
};
