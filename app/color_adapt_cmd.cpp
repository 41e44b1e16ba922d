/*
 * Edits a private copy of the current image's profile in a modeless sheet, then exchanges profiles
 * on the selected images. Execute opens the sheet, Commit takes its result over, and the first
 * Apply builds the list of swaps. Each swap holds one counted profile, the new one before an Apply
 * and the replaced one after it, so a second Apply restores the first state.
 */
#include "app/color_adapt_cmd.h"

#include "app/job_doc.h"
#include "colormgmt/image_profile.h"
#include "dialogs/color_adapt_sheet.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/color_adapt_sheet_ids.h"

#include <map>

namespace {

constexpr UINT kSheetNotify = 111;

void Drop(CImageProfile* profile) {
    if (profile->ReleaseRef() == 0) delete profile;
}

}  // namespace

CColorAdaptCmd::CColorAdaptCmd(CCommandDoc* document) : CItemsApplyCmd(document, IDS_COLOR_ADAPT) {
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    // An image without a profile starts the sheet from a default-built one.
    m_profileCopy = image && image->GetProfile() ? std::make_unique<CImageProfile>(*image->GetProfile())
                                                 : std::make_unique<CImageProfile>();
    MapNotifications(kSheetNotify);
}

CColorAdaptCmd::~CColorAdaptCmd() {
    // Gives up the one count each swap holds, whichever profile that is at the time.
    for (const Swap& swap : m_swaps) Drop(swap.held);
}

BOOL CColorAdaptCmd::CanExecute(const CJobDoc& document) { return document.GetCurrentItem() != nullptr; }

void CColorAdaptCmd::Execute() {
    CItemsApplyCmd::Execute();
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    if (!image) {
        Cancel();
        return;
    }
    auto* sheet = new CColorAdaptSheet(*image, *m_profileCopy, 0);
    // A sheet that cannot be made deletes itself.
    if (!sheet->Create(AfxGetMainWnd())) {
        Cancel();
        return;
    }
    m_sheet = sheet;
    m_sheet->SetNotify(kSheetNotify, this);
}

void CColorAdaptCmd::Commit() {
    // Copied while the sheet pointer is still set, and before the base's commit, because the swaps
    // take the adaptation from this copy.
    if (m_sheet) *m_profileCopy = m_sheet->GetEditedProfile();
    m_sheet = nullptr;
    CItemsApplyCmd::Commit();
}

void CColorAdaptCmd::Cancel() {
    m_sheet = nullptr;
    CItemsApplyCmd::Cancel();
}

// One new profile per old profile: images that shared a profile (the tiles of a poster, their
// source) share the new one too.
void CColorAdaptCmd::MakeSwaps() {
    // Made once, so that redo brings back the same profile objects instead of building new ones.
    m_swapsMade = true;
    std::vector<CAbstImg*> images;
    auto add = [&images](CPlacedImg* item) {
        CAbstImg* image = item ? item->GetImage() : nullptr;
        // Images without a profile are left out, so Apply can use the current profile without a
        // null test.
        if (!image || !image->GetProfile()) return;
        for (CAbstImg* known : images)
            if (known == image) return;
        images.push_back(image);
    };
    for (int i = 0; i < m_items.GetCount(); ++i) {
        add(m_items[i].item);
        if (CTileGroup* group = m_items[i].item ? m_items[i].item->GetTileGroup() : nullptr) add(group->GetSource());
    }
    std::map<CImageProfile*, CImageProfile*> made;
    for (CAbstImg* image : images) {
        CImageProfile* old = image->GetProfile();
        // A reference into the map, null on the first meeting of an old profile. Three tiles
        // sharing one profile give one copy, three counts and three swaps.
        CImageProfile*& fresh = made[old];
        if (!fresh) {
            fresh = new CImageProfile(*old);
            fresh->SetColorAdapt(m_profileCopy->GetColorAdapt());
        }
        fresh->AddRef();
        m_swaps.push_back({image, fresh});
    }
}

void CColorAdaptCmd::Apply() {
    if (!m_swapsMade) MakeSwaps();
    for (Swap& swap : m_swaps) {
        CImageProfile* current = swap.image->GetProfile();
        // Counted before the image lets go of it, or the old profile could be gone before undo
        // needs it.
        current->AddRef();
        swap.image->SetProfile(swap.held);
        Drop(swap.held);
        swap.held = current;
    }
}
