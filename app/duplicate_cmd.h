// CDuplicateCmd: copies of the current image (a poster with its grid) placed on the first sheets with
// room, or one copy at a drop point; one Undo removes them all.
#pragma once

#include "app/selection.h"
#include "app/undo_cmd.h"

#include <vector>

class CJobDoc;
class CPlacedImg;
class CTileGroup;

class CDuplicateCmd : public CUndoCmd {
public:
    static constexpr int kMaxCount = 100;

    // count copies (clamped to 1..100), asked for first when askCount is set.
    CDuplicateCmd(CJobDoc* document, int count, BOOL askCount);
    // One copy whose image's top-left corner is to be at (x, y) of targetSheet.
    CDuplicateCmd(CJobDoc* document, int targetSheet, int x, int y, BOOL bestFitOnly);
    ~CDuplicateCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;

    int GetCount() const { return m_count; }
    const std::vector<CSelection>& GetCopies() const { return m_copies; }

private:
    void TakeSelection();
    // The copy on the target sheet, or on the first sheet with room.
    CSelection PlaceSingle(CPlacedImg* copy);
    void PlaceCopy(int index);

    CJobDoc* m_jobDoc;
    BOOL m_askCount = FALSE;
    CSelection m_old;
    CPlacedImg* m_item = nullptr;  // the first selected item, or its tile group's source
    CTileGroup* m_group = nullptr;
    int m_count = 1;
    std::vector<CSelection> m_copies;
    int m_targetSheet = -1;
    int m_targetX = 0;
    int m_targetY = 0;
    BOOL m_bestFitOnly = FALSE;
};
