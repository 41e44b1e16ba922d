/*
 * Lets the operator choose input profiles for the current image, or for a composite image and its
 * parts, and applies them as one step that can be undone. The constructor records the present
 * state as both old and new, and the choosers then alter just the new values. Execute commits when
 * something was chosen and cancels otherwise. Apply puts the new values into the images and swaps
 * them with the old ones, so the next call reverses it. Part paths belong to parts by index, which
 * requires PartImages to list them in an unchanged order.
 */
#include "app/image_profile_cmd.h"

#include "app/job_doc.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "dialogs/error_reports.h"
#include "dialogs/profile_chooser_dlg.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"
#include "platform/base/paths.h"
#include "platform/ui/win_app.h"
#include "postscript/combi_bitim.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "resources/qvui7/profile_chooser_ids.h"

namespace {

bool IsRgbOrCmyk(const CAbstImg& image) {
    const int model = image.GetColorModel();
    return model == IMG_MODEL_RGB || model == IMG_MODEL_CMYK;
}

CString InputFolder(const CAbstImg& image) {
    switch (image.GetColorModel()) {
    case IMG_MODEL_RGB: return GetAppSettings().GetInputRgbFolder();
    case IMG_MODEL_CMYK: return GetAppSettings().GetInputCmykFolder();
    // The empty folder makes RunChooser refuse images of other colour models.
    default: return CString();
    }
}

// Loads path into the image's profile; a failure is reported unless no file was named.
void LoadProfile(CImageProfile& profile, const CString& path) {
    if (profile.LoadIccFile(path.c_str())) return;
    const CString name = SplitFileName(path.c_str());
    if (!name.IsEmpty()) ReportColorMatchingError(profile.GetError(), name.c_str());
}

}  // namespace

CImageProfileCmd::CImageProfileCmd(CCommandDoc* document) : CItemsApplyCmd(document, IDS_IMAGE_PROFILE_CMD) {
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    if (!image) return;
    // Starting with equal values means that whatever the operator leaves alone is applied as it
    // was.
    m_oldPath = m_newPath = image->GetProfile()->GetPath();
    m_oldUseEmbedded = m_newUseEmbedded = image->GetProfile()->GetUseEmbedded() ? 1 : 0;
    // A part without an image still gets an empty entry, which keeps the indices of paths and
    // parts in step.
    for (CAbstImg* part : PartImages(*image))
        m_oldPartPaths.push_back(part ? part->GetProfile()->GetPath() : CString());
    m_newPartPaths = m_oldPartPaths;
}

BOOL CImageProfileCmd::CanExecute(const CJobDoc& document) {
    const CPlacedImg* item = document.GetCurrentItem();
    // The group's source may be null, so item is tested again below.
    if (item && item->GetTileGroup()) item = item->GetTileGroup()->GetSource();
    return item && item->GetImage() && IsRgbOrCmyk(*item->GetImage());
}

std::vector<CAbstImg*> CImageProfileCmd::PartImages(CAbstImg& image) {
    std::vector<CAbstImg*> parts;
    const auto* combi = dynamic_cast<const CCombiBitim*>(&image);
    if (!combi) return parts;
    // GetNextSubImage advances position itself and leaves it negative after the last part, hence
    // the loop has no step of its own.
    for (int position = combi->GetFirstSubImagePosition(); position >= 0;) parts.push_back(combi->GetNextSubImage(position));
    return parts;
}

void CImageProfileCmd::Execute() {
    CItemsApplyCmd::Execute();
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    if (!image) {
        Cancel();
        return;
    }
    auto* combi = dynamic_cast<CCombiBitim*>(image);
    const int result = combi ? ChooseForParts(*combi) : ChooseSingle();
    if (result == 1) Commit();
    else Cancel();
}

BOOL CImageProfileCmd::RunChooser(CAbstImg& image, CString& path, int* useEmbedded) {
    const CString folder = InputFolder(image);
    if (folder.IsEmpty()) return FALSE;
    CProfileChooserDlg chooser(&image, image.GetSourceName().c_str(), AfxGetMainWnd());
    // Just the file name of the old path is kept: /old/press.icc with the folder /icc/cmyk
    // preselects /icc/cmyk/press.icc.
    chooser.SetProfilePath(BuildFileName(folder.c_str(), SplitFileName(path.c_str()).c_str()).c_str());
    if (useEmbedded) {
        chooser.m_hasEmbedded = image.HasEmbeddedProfile() ? 1 : 0;
        chooser.m_useEmbedded = *useEmbedded;
    }
    // Added before DoModal so that the entry is in the list when the dialog runs; RGB images are
    // not offered it.
    if (image.GetColorModel() == IMG_MODEL_CMYK) chooser.FileList().AddNoneEntry(IDS_QUALITY_NO_PROFILE);
    if (chooser.DoModal() != IDOK) return FALSE;
    // Written after OK only, so a cancelled chooser leaves the earlier choice standing.
    path = chooser.GetChosenPath();
    if (useEmbedded) *useEmbedded = chooser.m_useEmbedded;
    return TRUE;
}

int CImageProfileCmd::ChooseSingle() {
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    return image && RunChooser(*image, m_newPath, &m_newUseEmbedded) ? 1 : 0;
}

int CImageProfileCmd::ChooseForParts(CCombiBitim& image) {
    const std::vector<CAbstImg*> parts = PartImages(image);
    int result = 0;
    // Indices count the listed parts, -1 the document entry that the list shows first.
    for (int index = -1;;) {
        CAbstImg* chosen = nullptr;
        int picked = index;
        // picked goes in as the entry to preselect and comes back as the one chosen; chosen stays
        // null for the document entry.
        if (!ChooseSubImage(SUBIMG_RGB_CMYK, &chosen, &picked)) break;
        if (chosen) {
            // The part is found by pointer because picked counts just the listed RGB and CMYK
            // parts, while m_newPartPaths has an entry for every part. Parts get no embedded
            // choice, hence the null.
            for (size_t i = 0; i < parts.size(); ++i)
                if (parts[i] == chosen && RunChooser(*chosen, m_newPartPaths[i], nullptr)) result = 1;
        } else {
            // Makes the next index 0, the first listed part; after part 0 it would be 1.
            picked = -1;
            if (ChooseSingle() == 1) result = 1;
        }
        // The choice comes back with the entry after the one just chosen; past the last part the
        // choice dialog falls back to the document entry.
        index = picked + 1;
        // The composite itself counts as an entry only if its own model is RGB or CMYK. With a
        // single entry there is nothing to move on to, so one round is enough.
        const int entries = image.CountRgbCmykSubImages() + (IsRgbOrCmyk(image) ? 1 : 0);
        if (entries <= 1) break;
    }
    // Stays 1 once any chooser ended with OK, even if a later one was cancelled.
    return result;
}

void CImageProfileCmd::Apply() {
    CAbstImg* image = m_item ? m_item->GetImage() : nullptr;
    if (!image) return;
    CImageProfile& profile = *image->GetProfile();
    profile.SetUseEmbedded(m_newUseEmbedded);
    image->UpdateProfile();
    // With the embedded profile in use the file is not loaded, but its path is still swapped below
    // so that the next call can restore it.
    if (!m_newUseEmbedded) LoadProfile(profile, m_newPath);
    std::swap(m_oldPath, m_newPath);
    std::swap(m_oldUseEmbedded, m_newUseEmbedded);
    const std::vector<CAbstImg*> parts = PartImages(*image);
    // The old and new lists have equal length since the constructor copied one from the other, so
    // one bound covers both.
    for (size_t i = 0; i < parts.size() && i < m_newPartPaths.size(); ++i) {
        if (parts[i]) LoadProfile(*parts[i]->GetProfile(), m_newPartPaths[i]);
        std::swap(m_oldPartPaths[i], m_newPartPaths[i]);
    }
}
