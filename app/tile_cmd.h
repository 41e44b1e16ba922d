// CTileCmd: the tiles command. It edits a working copy of the current image's grid (or the default
// grid) in the tiles dialog; OK places the image again over the edited grid, as one undoable step,
// and Cancel leaves the job as it was.
#pragma once

#include "app/items_cmd.h"

#include <memory>

class CJobDoc;
class CTileDlg;
class CTileGrid;
class CUnitTable;
class CWnd;

class CTileCmd : public CItemsCmd {
public:
    // owner: the window the dialog disables (null: the main window); units: the unit table of the
    // fields (null: the application's).
    explicit CTileCmd(CJobDoc* document, CWnd* owner = nullptr, const CUnitTable* units = nullptr);
    ~CTileCmd() override;

    void Execute() override;
    void Commit() override;
    void Cancel() override;

    CTileDlg* GetDialog() const { return m_dialog; }
    CTileGrid* GetGrid() const { return m_grid.get(); }

private:
    CJobDoc* m_jobDoc;
    CWnd* m_owner;
    const CUnitTable* m_units;
    CTileDlg* m_dialog = nullptr;
    std::unique_ptr<CTileGrid> m_grid;
};

// The view's tiles command: runs the command on the document's current image.
void RunTilesCommand(CJobDoc& document, CWnd* parent);
