/*
 * Builds the options pages, puts them in one property sheet and copies their members back after
 * OK. The pages work on a private copy of the values, so Cancel leaves the caller's values as they
 * were. The instrument page is no COptionsPage and is therefore filled, inserted and stored
 * separately from the others.
 */
#include "dialogs/options_sheet.h"

#include "dialogs/cutting_page.h"
#include "dialogs/display_page.h"
#include "dialogs/interpreter_page.h"
#include "dialogs/job_size_page.h"
#include "dialogs/print_log_page.h"
#include "dialogs/print_marks_page.h"
#include "dialogs/settings_dialogs.h"
#include "engine/raster_cache.h"
#include "resources/qvui7/options_pages_ids.h"

// The sheet's order: job size, print marks, display, interpreter, print log, instrument, cutting. A page
// joins the sheet by its one line here.
std::vector<std::unique_ptr<COptionsPage>> MakeOptionsPages(COptionsValues& values) {
    // The unit table must not be null here; RunOptionsSheet checks it before it builds the sheet.
    const CUnitTable& units = *values.display.units;
    std::vector<std::unique_ptr<COptionsPage>> pages;
    pages.push_back(std::make_unique<CJobSizePage>(units, values));
    pages.push_back(std::make_unique<CPrintMarksPage>(units, values));
    pages.push_back(std::make_unique<CDisplayPage>(units, values));
    pages.push_back(std::make_unique<CInterpreterPage>(values.interpreter, GetRasterCache()));
    pages.push_back(std::make_unique<CPrintLogPage>(values));
    pages.push_back(std::make_unique<CCuttingPage>(values.cutting));
    return pages;
}

// The pages are built on m_working, not on the argument. It is declared before them, so it is
// constructed first and destroyed last.
COptionsSheetPages::COptionsSheetPages(const COptionsValues& values)
    : m_working(values), m_optionsPages(MakeOptionsPages(m_working)) {
    m_instrumentPage.m_parms = values.instrument.port;
    m_instrumentPage.m_id = values.instrument.id;
    m_instrumentPage.m_noBeep = values.instrument.noBeep;
}

COptionsSheet::COptionsSheet(const COptionsValues& values, CWnd* parent)
    : COptionsSheetPages(values), CPropertySheet(UINT(IDS_OPTIONS_SHEET), parent, 0) {
    // Without an Apply button the values leave the sheet only through OK.
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (const auto& page : m_optionsPages) {
        AddPage(page.get());
        // The page's type, not its index, marks the place, so the order in MakeOptionsPages can
        // change without breaking this.
        if (dynamic_cast<CPrintLogPage*>(page.get())) AddPage(&m_instrumentPage);
    }
}

COptionsSheet::~COptionsSheet() = default;

void COptionsSheet::StoreValues(COptionsValues& values) const {
    for (const auto& page : m_optionsPages) page->Store(values);
    values.instrument.port = m_instrumentPage.m_parms;
    values.instrument.id = m_instrumentPage.m_id;
    values.instrument.noBeep = m_instrumentPage.m_noBeep;
}

BOOL RunOptionsSheet(COptionsValues& values, CWnd* parent) {
    if (!values.display.units) return FALSE;
    COptionsSheet sheet(values, parent);
    if (sheet.DoModal() != IDOK) return FALSE;
    sheet.StoreValues(values);
    return TRUE;
}
