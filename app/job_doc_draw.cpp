// CJobDoc::DrawItems: every placed image of every sheet into a job view, with the separators
// between the stacked sheets.
#include "app/item_draw.h"
#include "app/job_doc.h"
#include "app/view_scaler.h"
#include "engine/sheet.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"
#include "resources/qvui7/job_view_ids.h"

// Sheets are drawn in index order and items in list order, so later items combine with what
// earlier ones left.
void CJobDoc::DrawItems(CDC* dc, const CViewLayout& mapper, int flags) {
    const int count = m_layout->GetSheetCount();
    CBitmap pattern;
    CBrush separator;
    if (flags & DRAW_SHEET_SEPARATORS) {
        // If the pattern bitmap cannot be loaded, the separators become solid black.
        if (pattern.LoadBitmap(IDB_RULER_MARKER_V)) separator.CreatePatternBrush(&pattern);
        else separator.CreateSolidBrush(RGB(0, 0, 0));
    }
    for (int i = 0; i < count; ++i) {
        CSheet* sheet = m_layout->GetSheet(i);
        if (sheet)
            for (CPlacedImg* item : *sheet) DrawPlacedImg(item, dc, mapper, i, flags, SRCAND);
        // Three sheets get two separators.
        if ((flags & DRAW_SHEET_SEPARATORS) && i + 1 < count) {
            const CRect r = mapper.GetSheetRect(i);
            CBrush* old = dc->SelectObject(&separator);
            // A rectangle's bottom is exclusive, so bottom - 1 is the sheet's last pixel row.
            dc->PatBlt(r.left, r.bottom - 1, r.Width(), 1, PATCOPY);
            // GDI cannot delete a brush that is still selected, and separator is destroyed on
            // return.
            dc->SelectObject(old);
        }
    }
}
