// Printing one sheet: the sheet's images moved aside for the cutter's registration marks, their
// supplement images and the marks rendered and printed as one sheet print list, then everything put back.
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "engine/sheet_print_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double SIDE_MARK_ROW_MM = 600.0;
// 600 mm in pixels per inch of resolution.
constexpr double SIDE_MARK_ROW_PER_DPI = 23.62204724409449;

// Where the marks go and how far the sheet's images move to make room for them.
struct MarkLayout {
    // Owns the mark copies. The print list holds plain pointers to them, so the layout has to live
    // longer than the list.
    std::vector<std::unique_ptr<CPlacedImg>> marks;
    int32_t dx = 0, dy = 0;
    int marginLeft = 0;
};

// The offset is taken from the outer rectangle after the rotation, so x and y are where the top
// left corner of the turned mark ends up.
std::unique_ptr<CPlacedImg> MarkAt(const CPlacedImg& mark, int32_t x, int32_t y, int rotation) {
    auto copy = std::make_unique<CPlacedImg>(mark);
    if (rotation)
        copy->SetRotation(rotation);
    copy->Offset(x - copy->GetOuter().left, y - copy->GetOuter().top);
    return copy;
}

void CornerMarks(ISheetCutter& cutter, const CPlacedImg& mark, int32_t w, int32_t h, MarkLayout* out) {
    const int32_t c = mark.GetOuter().Height();
    // On a sheet narrower than the mark this clamps to 0, and the right marks land on the left
    // ones.
    const int32_t x = std::max(0, w - mark.GetOuter().Width());
    // The images move down by one mark height, so the lower marks start right below them: with h =
    // 500 and c = 100 the images end at 600, where these marks begin.
    const int32_t y = h + c;
    const CPoint at[4] = {{0, 0}, {x, 0}, {0, y}, {x, y}};
    for (int i = 0; i < 4; ++i)
        if (cutter.HasMark(i))
            out->marks.push_back(MarkAt(mark, at[i].x, at[i].y, 0));
    out->dx = 0;
    out->dy = c;
    out->marginLeft = cutter.GetMarginLeft();
}

void TurnedCornerMarks(ISheetCutter& cutter, const CPlacedImg& mark, int32_t w, int32_t h, MarkLayout* out) {
    const int32_t c = mark.GetOuter().Height();
    struct Corner { int32_t x, y; int rotation; };
    // The images move right and down by c, the height of the unturned mark, which leaves a band of
    // that width on all four sides. With w = 1000 and c = 100 the right marks start at 1100.
    const Corner at[4] = {{0, 0, 0}, {w + c, 0, 90}, {0, h + c, 270}, {w + c, h + c, 180}};
    for (int i = 0; i < 4; ++i)
        if (cutter.HasMark(i))
            out->marks.push_back(MarkAt(mark, at[i].x, at[i].y, at[i].rotation));
    out->dx = c;
    out->dy = c;
    out->marginLeft = cutter.GetMarginLeft();
}

void SideMarks(ISheetCutter& cutter, const CPlacedImg& mark, int32_t w, int32_t h, double resolution,
               MarkLayout* out) {
    const int32_t mw = mark.GetOuter().Width(), mh = mark.GetOuter().Height();
    const double rows600 = resolution > 0 ? h / resolution * 25.4 / SIDE_MARK_ROW_MM : 0.0;
    int n;
    int64_t step;
    if (rows600 >= 1) {
        // A used height of 1500 mm gives rows600 = 2.5 and so three rows, at 0, 600 and 1200 mm.
        n = int(std::trunc(rows600)) + 1;
        step = int64_t(std::trunc(resolution * SIDE_MARK_ROW_PER_DPI));
    } else {
        // A used height below the mark's own height leaves room for one row only.
        step = int64_t(h) - mh;
        n = step > 0 ? 2 : 1;
    }
    for (int k = 0; k < n; ++k) {
        const int32_t y = int32_t(k * step);
        out->marks.push_back(MarkAt(mark, 0, y, 0));
        // The images move right by two mark widths and end at 2 * mw + w, so one mark width stays
        // free between them and the marks on either side.
        out->marks.push_back(MarkAt(mark, 3 * mw + w, y, 0));
    }
    out->dx = 2 * mw;
    out->dy = 0;
    // The shift of the images in 1/1800 inch, taken off the left margin below: mw = 30 at 300
    // pixels per inch gives 60 / 300 * 1800 = 360.
    const int marksWidth = resolution > 0 ? int(std::trunc(2 * mw / resolution * 1800)) : 0;
    out->marginLeft = std::max(0, cutter.GetMarginLeft() - marksWidth);
}

}  // namespace

int CSheet::PrintSheet(ISheetDevice* device, CImpLibMgr* importerManager, CProgress* progress,
                       SheetAbortCallback abortCallback, int startRow, int copies) {
    if (!device)
        return 0;
    int result = 1;
    ISheetCutter* cutter = device->GetSheetCutter();
    MarkLayout layout;
    if (cutter) {
        int32_t w = 0, h = 0;
        GetUsedExtent(&w, &h);
        // Stays in force when the cutter has no mark image; the mark functions set it again.
        layout.marginLeft = cutter->GetMarginLeft();
        // The original mark only serves as the model of its copies.
        if (const std::unique_ptr<CPlacedImg> mark = cutter->CreateMarkImage(importerManager, m_resolution)) {
            switch (cutter->GetMarkMode()) {
            case ISheetCutter::MARK_MODE_SIDE: SideMarks(*cutter, *mark, w, h, m_resolution, &layout); break;
            case ISheetCutter::MARK_MODE_TURNED_CORNER: TurnedCornerMarks(*cutter, *mark, w, h, &layout); break;
            default: CornerMarks(*cutter, *mark, w, h, &layout); break;
            }
        }
    }

    CSheetPrintList list(abortCallback);
    for (const auto& mark : layout.marks)
        list.InsertSorted(mark.get(), CPlacedImg::BeforeByImage);
    for (CPlacedImg* item : *this) {
        item->Offset(layout.dx, layout.dy);
        list.InsertSorted(item, CPlacedImg::BeforeByImage);
        // A failure only clears the result. The loop goes on because the restoring loop at the end
        // moves every image back.
        if (item->GenerateSupplements())
            item->AddSupplementImages(list);
        else
            result = 0;
    }

    // Stands before the && so that the render pass also runs after a failed supplement; printing
    // needs both to succeed.
    result = list.RenderSheetImages(progress, startRow) && result;
    if (result) {
        if (cutter) {
            device->SetMarginLeft(layout.marginLeft);
            device->SetMarginTop(cutter->GetMarginTop());
            device->SetMarginBottom(cutter->GetMarginBottom());
        }
        result = list.PrintSheetCopies(*device, progress, startRow, copies) && result;
        if (cutter) {
            device->SetMarginLeft(0);
            device->SetMarginTop(0);
            device->SetMarginBottom(0);
        }
    }

    // The list may still point to images the supplements generated, so it is emptied before they
    // are freed.
    list.RemoveAll();
    for (CPlacedImg* item : *this) {
        item->FreeSupplements();
        item->Offset(-layout.dx, -layout.dy);
    }
    return result;
}
