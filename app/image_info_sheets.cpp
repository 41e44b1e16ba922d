/*
 * Gathers the figures and image names of a job for its information sheet, and holds the pointer to
 * the object that shows them. GatherJobInfo walks every sheet for the count and names, then sets
 * the size by one of two rules, depending on whether the sheets have a fixed height.
 */
#include "app/image_info_sheets.h"

#include "engine/abst_img.h"
#include "engine/job_layout.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "engine/tile_group.h"

#include <algorithm>
#include <set>

namespace {
IImageInfoSheets* g_sheets = nullptr;
}

void SetImageInfoSheets(IImageInfoSheets* sheets) { g_sheets = sheets; }
IImageInfoSheets* GetImageInfoSheets() { return g_sheets; }

CString ColorModelText(int model) {
    switch (model) {
    case 0: return "RGB";
    case 1: return "CMYK";
    case 6: return "Lab";
    case 7: return "SEP";
    default: return CString();
    }
}

void GatherJobInfo(const CJobLayout& layout, CJobInfo& info) {
    std::set<const CTileGroup*> groups;
    info.imageCount = 0;
    info.imageNames.clear();
    for (int i = 0; i < layout.GetSheetCount(); ++i) {
        for (const CPlacedImg* item : *layout.GetSheet(i)) {
            // Only the first tile met of a group gets through, so a poster of six tiles counts as
            // one image, even across sheets.
            if (item->IsTile() && !groups.insert(item->GetTileGroup()).second) continue;
            const CPlacedImg* source = item->IsTile() ? item->GetTileGroup()->GetSource() : item;
            ++info.imageCount;
            const CAbstImg* image = source ? source->GetImage() : nullptr;
            // The item is already counted here; without an image it just adds no name.
            if (!image) continue;
            const CString name = image->GetSourceName();
            // A linear search keeps the names in the order first seen, which a set would lose.
            if (std::find(info.imageNames.begin(), info.imageNames.end(), name) == info.imageNames.end())
                info.imageNames.push_back(name);
        }
    }
    if (layout.GetSheetHeight() > 0) {
        info.sheetCount = layout.GetSheetCount();
        info.sheetSize = CSize(layout.GetSheetWidth(), layout.GetSheetHeight());
        return;
    }
    info.sheetCount = 0;
    info.sheetSize = CSize(0, 0);
    if (layout.GetSheetCount() == 0) return;
    // The extent is measured from the sheet's origin: right edges at 500 and 900 give a width of
    // 900, with empty space on the left included.
    for (const CPlacedImg* item : *layout.GetSheet(0)) {
        info.sheetSize.cx = std::max<int>(info.sheetSize.cx, item->GetImageRect().right);
        info.sheetSize.cy = std::max<int>(info.sheetSize.cy, item->GetImageRect().bottom);
    }
}
