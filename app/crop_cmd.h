// CCropCmd: the crop command. The crop dialog and its tracker window choose a crop of the current
// image and optionally a wanted printed size; OK places the image again as a copy with that crop (and
// size), as one undoable step, and Cancel leaves the job as it was.
#pragma once

#include "app/items_cmd.h"

class CCropDlg;
class CJobDoc;
class CUnitTable;
class CWnd;

class CCropCmd : public CItemsCmd {
public:
    // owner: the window the dialog disables (null: the main window); units: the unit table of the
    // wanted size (null: the application's).
    explicit CCropCmd(CJobDoc* document, CWnd* owner = nullptr, const CUnitTable* units = nullptr);

    void Execute() override;
    void Commit() override;
    void Cancel() override;

    CCropDlg* GetDialog() const { return m_dialog; }

private:
    CJobDoc* m_jobDoc;
    CWnd* m_owner;
    const CUnitTable* m_units;
    CCropDlg* m_dialog = nullptr;
};
