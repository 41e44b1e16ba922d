/*
 * Runs the tiles command around a modeless dialog. Execute prepares a working grid that the
 * command owns and the dialog only points to, then returns while the dialog is open. Commit or
 * Cancel ends the command later: Commit hands the grid to the job with a new copy of the item,
 * Cancel discards it.
 */
#include "app/tile_cmd.h"

#include "app/job_doc.h"
#include "app/tile_dlg.h"
#include "colormgmt/app_settings.h"
#include "engine/placed_img.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/tiles_ids.h"

CTileCmd::CTileCmd(CJobDoc* document, CWnd* owner, const CUnitTable* units)
    : CItemsCmd(document, IDS_CMD_TILES, TRUE), m_jobDoc(document), m_owner(owner), m_units(units) {
    MapNotifications(IDD_TILES);
}

// Defined here, where CTileGrid is complete; the header only declares it, and the unique_ptr has
// to delete it.
CTileCmd::~CTileCmd() = default;

void CTileCmd::Execute() {
    CItemsCmd::Execute();
    const CUnitTable* units = m_units ? m_units : GetAppSettings().GetUnitTable();
    if (!m_item || !units) {
        Cancel();
        return;
    }
    const CSize maxSize = m_jobDoc->GetMaxTileSize(*m_item);
    if (m_group && m_group->GetGrid()) m_grid = std::make_unique<CTileGrid>(*m_group->GetGrid());
    else m_grid = m_jobDoc->MakeDefaultTileGrid(*m_item);
    auto* dialog = new CTileDlg(m_item, m_grid.get(), maxSize, units);
    if (!dialog->Create(m_owner ? m_owner : AfxGetMainWnd())) {
        Cancel();
        return;
    }
    // Stored only after Create has succeeded, because a dialog that could not be made disposes of
    // itself.
    m_dialog = dialog;
    m_dialog->SetNotify(IDD_TILES, this);
}

void CTileCmd::Commit() {
    m_dialog = nullptr;
    m_jobDoc->RemoveItems(m_old);
    // The grid goes to the job's new tile group; one tile is no poster.
    std::unique_ptr<CTileGrid> grid = std::move(m_grid);
    if (grid && grid->GetTileCount() < 2) grid.reset();
    auto* copy = new CPlacedImg(*m_item);
    // On success the copy and the grid belong to the job. On failure the copy is still ours to
    // delete, and the old items, removed above, are put back before the command is cancelled.
    if (!m_jobDoc->InsertItem(copy, std::move(grid), &m_new, CJobDoc::HINT_ADDED)) {
        delete copy;
        m_jobDoc->AddItems(m_old);
        Cancel();
        return;
    }
    CItemsCmd::Commit();
}

void CTileCmd::Cancel() {
    CItemsCmd::Cancel();
    m_dialog = nullptr;
    // The dialog and its split window let go of the grid before they notified.
    m_grid.reset();
}

void RunTilesCommand(CJobDoc& document, CWnd* parent) {
    if (!document.GetCurrentItem()) return;
    // Allocated on the heap because Execute returns while the dialog is still open and will notify
    // the command later.
    auto* command = new CTileCmd(&document, parent);
    command->Execute();
}
