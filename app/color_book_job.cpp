/*
 * Turns the colour book's settings into a scale and a list of hues, then writes, inserts and, if
 * asked, scales one page per hue and an optional gray page. A page that fails does not stop the
 * others; it only makes the final result FALSE.
 */
#include "app/color_book_job.h"

#include "app/job_doc.h"
#include "app/scale_cmd.h"
#include "app/selection.h"
#include "engine/layout_rect.h"
#include "engine/placed_img.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// The page just inserted, sized by scale about its top-left corner, then placed anew where it fits.
void ScalePage(CJobDoc& doc, double scale) {
    CPlacedImg* item = doc.GetCurrentItem();
    if (!item) return;
    CLayoutRect rect(item->GetImageRect());
    rect.ScaleSize(scale, scale);
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    auto* command = new CScaleCmd(&doc, rect, TRUE);
    command->Execute();
    // Fetched again, as the current item is what counts after the command has run.
    item = doc.GetCurrentItem();
    if (!item) return;
    const CSelection placed(item, doc.GetCurrentSheet());
    doc.RemoveItems(placed);
    // A page that fits no sheet any more stays where the scaling put it.
    if (!doc.PlaceItem(item, nullptr)) doc.AddItems(placed);
}

BOOL AddPage(CJobDoc& doc, const CString& path, double scale, const CColorBookPages& pages) {
    if (path.IsEmpty()) return FALSE;
    CSelection inserted;
    if (!pages.insert(path, &inserted) || inserted.IsEmpty()) return FALSE;
    if (scale != 1.0) ScalePage(doc, scale);
    return TRUE;
}

}  // namespace

double ColorBookScale(const CString& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    // A successful strtod leaves errno alone, so an old error would otherwise spoil a good number.
    errno = 0;
    const double value = std::strtod(start, &end);
    // The negated test also rejects NaN. "0.5" gives 0.5, while "abc", "0.01" and "150" give 1.0,
    // which means no scaling.
    if (end == start || errno != 0 || !(value > 0.01) || value > 100.0) return 1.0;
    return value;
}

std::vector<int> ColorBookHues(const CColorBookValues& values) {
    int first = 0, last = 359;
    if (values.hueChoice == 1) {
        first = std::clamp(values.firstHue, 0, 359);
        last = std::clamp(values.lastHue, 0, 359);
    }
    // A step of at least 1 makes the loop end. From 10 to 100 by 40 gives 10, 50 and 90; a first
    // hue above the last gives none.
    const int step = std::clamp(values.hueStep, 1, 359);
    std::vector<int> hues;
    for (int hue = first; hue <= last; hue += step) hues.push_back(hue);
    return hues;
}

BOOL InsertColorBookPages(CJobDoc& doc, const std::vector<int>& hues, bool grayPage, double scale,
                          const CColorBookPages& pages) {
    BOOL all = TRUE;
    for (int hue : hues)
        if (!AddPage(doc, pages.writeHue(hue), scale, pages)) all = FALSE;
    if (grayPage && !AddPage(doc, pages.writeGray(), scale, pages)) all = FALSE;
    return all;
}
