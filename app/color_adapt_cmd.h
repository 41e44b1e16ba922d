// CColorAdaptCmd: tunes the colour adaptation of the current image in the modeless adaptation sheet
// and gives it to every selected image in one undoable step. Each image keeps its own input profile:
// it gets a copy of its own profile carrying the edited adaptation, shared by the images that shared
// the old one (the tiles of a poster); Apply swaps the profiles, so that undo and redo call it again.
#pragma once

#include "app/items_apply_cmd.h"

#include <memory>
#include <vector>

class CColorAdaptSheet;
class CImageProfile;
class CJobDoc;

class CColorAdaptCmd : public CItemsApplyCmd {
public:
    explicit CColorAdaptCmd(CCommandDoc* document);
    ~CColorAdaptCmd() override;

    // A current item.
    static BOOL CanExecute(const CJobDoc& document);

    // Opens the sheet over the main window; Cancel when it cannot be made.
    void Execute() override;
    // The sheet's OK: the edited profile, then the base's commit.
    void Commit() override;
    void Cancel() override;
    void Apply() override;

    // The open sheet, null before Execute and once it closed.
    CColorAdaptSheet* GetSheet() const { return m_sheet; }
    // The profile the sheet's edit is taken from on OK.
    const CImageProfile& GetProfileCopy() const { return *m_profileCopy; }

private:
    struct Swap {
        class CAbstImg* image;
        CImageProfile* held;  // counted; the profile the image gets at the next Apply
    };
    void MakeSwaps();

    std::unique_ptr<CImageProfile> m_profileCopy;
    CColorAdaptSheet* m_sheet = nullptr;
    std::vector<Swap> m_swaps;
    bool m_swapsMade = false;
};
