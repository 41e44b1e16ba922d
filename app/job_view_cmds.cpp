// The job view's edit commands on the current image, its zoom commands and the status panes that
// describe the current image.
#include "app/delete_cmd.h"
#include "app/duplicate_cmd.h"
#include "app/import_options_cmd.h"
#include "app/item_draw.h"
#include "app/job_doc.h"
#include "app/job_view.h"
#include "app/rotate_cmd.h"
#include "app/ruler_records.h"
#include "app/selection.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/input_service.h"
#include "resources/qvui7/job_view_menu_ids.h"

#include <map>

namespace {

constexpr UINT ID_PANE_CAPTION = 32791, ID_PANE_POSITION = 32792, ID_PANE_SIZE = 32793, ID_PANE_COLOR_MODEL = 32812;

// A static inside the function is built on first use, so a factory can be registered during
// start-up whatever the order in which files are initialised. RegisteredCommands works the same
// way.
CJobView::ScaleCmdFactory& ScaleFactoryStore() {
    static CJobView::ScaleCmdFactory factory;
    return factory;
}

std::map<UINT, CJobView::CEditCommand>& RegisteredCommands() {
    static std::map<UINT, CJobView::CEditCommand> commands;
    return commands;
}

BOOL HasCurrent(const CJobDoc& doc) { return doc.GetCurrentItem() != nullptr; }

// A menu command or one sent with code 0 and no control asks for the number of copies.
BOOL AskCount() {
    // The high word of wParam is the notification code: a menu sends 0, an accelerator 1, so a
    // shortcut gives 0x10000 or more and does not ask. A non-zero lParam is a control's window. A
    // call made outside WM_COMMAND asks.
    const MSG* msg = CWnd::GetCurrentMessage();
    if (!msg || msg->message != WM_COMMAND) return TRUE;
    return msg->wParam < 0x10000 && msg->lParam == 0;
}

CString FormatUnits(int pixels) {
    const CUnitTable* units = GetAppSettings().GetUnitTable();
    const CUnitRecord* unit = units ? units->GetUnit() : nullptr;
    // With no unit to convert to, the raw pixel count is shown without decimals.
    if (!unit) return FormatString("%d", pixels);
    return FormatString("%.*f", unit->decimals, units->PixelsToUnits(pixels));
}

}  // namespace

void CJobView::SetScaleCmdFactory(ScaleCmdFactory factory) { ScaleFactoryStore() = std::move(factory); }
const CJobView::ScaleCmdFactory& CJobView::ScaleFactory() { return ScaleFactoryStore(); }

// A command without make removes the registration. The ids handled in the switches below are
// matched first, so registering one of those has no effect.
void CJobView::RegisterEditCommand(UINT id, CEditCommand command) {
    if (command.make) RegisteredCommands()[id] = std::move(command);
    else RegisteredCommands().erase(id);
}

void CJobView::MapEditCommands() {
    MapCommandEx(ID_EDIT_SIZE, ID_EDIT_DELETE_TILE, [this](UINT id) { return OnEditCommand(id); });
    MapCommandEx(ID_EDIT_IMPORT_OPTIONS, ID_EDIT_IMPORT_OPTIONS, [this](UINT id) { return OnEditCommand(id); });
    MapUpdateCommandUIRange(ID_EDIT_SIZE, ID_EDIT_DELETE_TILE, [this](CCmdUI* ui) { OnUpdateEditCommand(ui); });
    MapUpdateCommandUI(ID_EDIT_IMPORT_OPTIONS, [this](CCmdUI* ui) { OnUpdateEditCommand(ui); });
    MapCommand(ID_VIEW_ZOOM_IN, CN_COMMAND, [this] { OnZoomIn(); });
    MapCommand(ID_VIEW_ZOOM_OUT, CN_COMMAND, [this] { OnZoomOut(); });
    for (UINT id : {ID_PANE_CAPTION, ID_PANE_POSITION, ID_PANE_SIZE, ID_PANE_COLOR_MODEL})
        MapUpdateCommandUI(id, [this](CCmdUI* ui) { OnUpdateStatusPane(ui); });
}

// Builds the command for the id and runs it. TRUE means that the id was recognised, even if the
// factory made no command; FALSE lets the routing look further.
BOOL CJobView::OnEditCommand(UINT id) {
    CJobDoc* doc = GetDocument();
    if (!doc) return FALSE;
    CUndoCmd* command = nullptr;
    switch (id) {
    case ID_EDIT_ROTATE: command = new CRotateCmd(doc); break;
    case ID_EDIT_DUPLICATE: command = new CDuplicateCmd(doc, 1, AskCount()); break;
    // The flag tells deleting the item (TRUE) from deleting the tile (FALSE) and must match the
    // one given to CanExecute in the update handler.
    case ID_EDIT_DELETE_ITEM: command = new CDeleteCmd(doc, TRUE); break;
    case ID_EDIT_DELETE_TILE: command = new CDeleteCmd(doc, FALSE); break;
    case ID_EDIT_IMPORT_OPTIONS: command = new CImportOptionsCmd(doc); break;
    default: {
        auto found = RegisteredCommands().find(id);
        if (found == RegisteredCommands().end()) return FALSE;
        command = found->second.make(*doc);
        break;
    }
    }
    // From here on the command belongs to the document's undo machinery, or ends itself.
    RunCommand(command);
    return TRUE;
}

// Mirrors the switch in OnEditCommand, so a new id needs a case in both. Without a document, or
// for an id nobody registered, the entry is disabled.
void CJobView::OnUpdateEditCommand(CCmdUI* pCmdUI) {
    const CJobDoc* doc = GetDocument();
    BOOL enable = FALSE;
    if (doc) {
        switch (pCmdUI->m_nID) {
        case ID_EDIT_ROTATE: enable = CRotateCmd::CanExecute(*doc); break;
        case ID_EDIT_DUPLICATE: enable = HasCurrent(*doc); break;
        case ID_EDIT_DELETE_ITEM: enable = CDeleteCmd::CanExecute(*doc, TRUE); break;
        case ID_EDIT_DELETE_TILE: enable = CDeleteCmd::CanExecute(*doc, FALSE); break;
        case ID_EDIT_IMPORT_OPTIONS: enable = CImportOptionsCmd::CanExecute(*doc); break;
        default: {
            auto found = RegisteredCommands().find(pCmdUI->m_nID);
            if (found != RegisteredCommands().end())
                enable = found->second.canExecute ? found->second.canExecute(*doc) : HasCurrent(*doc);
            break;
        }
        }
    }
    pCmdUI->Enable(enable);
}

void CJobView::OnZoomIn() {
    // A refused zoom changes nothing, so the beep is all that happens.
    if (!m_scaler->ZoomIn()) {
        MessageBeep(UINT(-1));
        return;
    }
    // The tracker's rectangle is in view coordinates, so a new scale makes it stale and it is
    // built again from the selection. The rulers follow for the same reason.
    SetTrackerFromDocument();
    UpdateRulers(RL_HORZ | RL_VERT);
}

void CJobView::OnZoomOut() {
    if (!m_scaler->ZoomOut()) {
        MessageBeep(UINT(-1));
        return;
    }
    SetTrackerFromDocument();
    UpdateRulers(RL_HORZ | RL_VERT);
}

// Fills one pane from the first selected image. During a drag, position and size come from the
// moving rectangle, so the panes follow the mouse before the document changes.
void CJobView::OnUpdateStatusPane(CCmdUI* pCmdUI) {
    CJobDoc* doc = GetDocument();
    CSelection current;
    if (doc) doc->GetSelection(current, FALSE);
    // All three are needed: the panes are disabled without a document, a current item or a
    // selection to read from.
    if (!doc || !doc->GetCurrentItem() || current.IsEmpty()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const CPlacedImg* item = current[0].item;
    const bool dragging = m_tracker->IsDragging();
    CRect moving;
    // The moving rectangle is in view coordinates; converting it to layout pixels makes it
    // comparable with the item's own position and size.
    if (dragging) m_scaler->ViewToLayoutRect(m_tracker->GetMovingRect(), &moving);
    CString text;
    switch (pCmdUI->m_nID) {
    case ID_PANE_CAPTION: GetItemCaption(item, text, TRUE); break;
    case ID_PANE_POSITION: {
        // The bottom-right handle leaves the top-left corner where it is.
        const CPoint p = dragging && m_dragKind != 3 ? moving.TopLeft() : GetItemPosition(item);
        text = "(" + FormatUnits(p.x) + ", " + FormatUnits(p.y) + ")";
        break;
    }
    case ID_PANE_SIZE: {
        // A move cannot change the size, so only a handle drag shows the moving rectangle's; a
        // move keeps showing the item's own.
        const CSize s = dragging && m_dragKind != CImgTracker::MODE_MOVE ? moving.Size() : GetItemSize(item, 0);
        text = FormatUnits(s.cx) + " x " + FormatUnits(s.cy);
        break;
    }
    case ID_PANE_COLOR_MODEL: GetItemColorModelName(item, text); break;
    // An unknown pane is left as it is, neither given text nor enabled.
    default: return;
    }
    pCmdUI->SetText(text.c_str());
    pCmdUI->Enable(TRUE);
}
