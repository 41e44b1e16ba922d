/*
 * Takes the selected items off their sheets, calls the derived Apply and puts them back, the same
 * way for commit, undo and redo. The selection is read once, in the constructor, and the later
 * passes all work on that list. ChooseSubImage narrows an operation to one part of the image and
 * asks only where HasChoice finds something to choose.
 */
#include "app/items_apply_cmd.h"

#include "app/command_doc.h"
#include "app/sub_images.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"

namespace {

bool IsRgb(const CAbstImg& image) { return image.GetColorModel() == IMG_MODEL_RGB; }

// For SUBIMG_RGB the image itself counts too: an RGB image with one RGB part gives 1 + 1 = 2 and
// is a choice, a CMYK image with the same part gives 1 and is not.
bool HasChoice(CAbstImg& image, const std::vector<CAbstImg*>& parts, int kind) {
    int rgb = 0, printable = 0;
    for (CAbstImg* part : parts) {
        const int model = part->GetColorModel();
        rgb += model == IMG_MODEL_RGB;
        printable += model == IMG_MODEL_RGB || model == IMG_MODEL_CMYK;
    }
    switch (kind) {
    case SUBIMG_ANY: return !parts.empty();
    case SUBIMG_RGB: return (IsRgb(image) ? 1 : 0) + rgb > 1;
    default: return printable > 0;
    }
}

}  // namespace

// An empty selection leaves m_item null, and ChooseSubImage then returns FALSE.
CItemsApplyCmd::CItemsApplyCmd(CCommandDoc* document, UINT nameId) : CUndoCmd(document, nameId) {
    document->GetSelection(m_items, TRUE);
    if (m_items.IsEmpty()) return;
    m_item = m_items[0].item;
    if (CTileGroup* group = m_item->GetTileGroup()) m_item = group->GetSource();
}

void CItemsApplyCmd::Reapply() {
    m_document->RemoveItems(m_items);
    Apply();
    m_document->AddItems(m_items);
}

void CItemsApplyCmd::Commit() {
    CUndoCmd::Commit();
    Reapply();
}

void CItemsApplyCmd::Undo() {
    CUndoCmd::Undo();
    Reapply();
}

void CItemsApplyCmd::Redo() {
    CUndoCmd::Redo();
    Reapply();
}

BOOL CItemsApplyCmd::ChooseSubImage(int kind, CAbstImg** chosen, int* index) {
    *chosen = nullptr;
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    if (!image) return FALSE;
    const std::vector<CAbstImg*> parts = GetSubImages(*image);
    if (HasChoice(*image, parts, kind)) {
        IItemChoice* choice = GetItemChoice();
        int picked = *index;
        CAbstImg* part = nullptr;
        // picked is a copy, so a cancel leaves *index as it came in.
        if (!choice || !choice->Choose(*image, kind, picked, part)) return FALSE;
        *chosen = part;
        *index = picked;
        return TRUE;
    }
    // The other kinds succeed here with *chosen null and *index unchanged.
    if (kind != SUBIMG_RGB) return TRUE;
    // Without a choice there is at most one RGB target; none means nothing to apply an RGB operation to.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (IsRgb(*parts[i])) {
            *chosen = parts[i];
            *index = int(i);
            return TRUE;
        }
    }
    if (!IsRgb(*image)) return FALSE;
    *chosen = image;
    *index = 0;
    return TRUE;
}
