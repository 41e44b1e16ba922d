// COptionsSheet: the program's options in one modal sheet. Its pages are built on the options values in
// the sheet's order (MakeOptionsPages) and, after OK, each page gives its members back.
#pragma once

#include "dialogs/options_page.h"
#include "dialogs/settings_dialogs.h"
#include "platform/measure/settings_pg_xrite.h"
#include "platform/ui/property_sheet.h"

#include <memory>
#include <vector>

// The pages in the sheet's order, each built on the values; some exchange straight into them, so the
// values outlive the pages.
std::vector<std::unique_ptr<COptionsPage>> MakeOptionsPages(COptionsValues& values);

// Held in a base before the sheet's own, so the pages outlive the sheet that points at them.
struct COptionsSheetPages {
    explicit COptionsSheetPages(const COptionsValues& values);
    // The copy the pages work on until OK.
    COptionsValues m_working;
    std::vector<std::unique_ptr<COptionsPage>> m_optionsPages;
    // The instrument page, the measuring library's own, goes after the print log page.
    CSettingsPgXrite m_instrumentPage;
};

class COptionsSheet : private COptionsSheetPages, public CPropertySheet {
public:
    // The values need a unit table.
    COptionsSheet(const COptionsValues& values, CWnd* parent);
    ~COptionsSheet() override;

    // Every page's members into the values.
    void StoreValues(COptionsValues& values) const;
};

// Runs the sheet; TRUE on OK with the values taken from the pages. FALSE without a unit table.
BOOL RunOptionsSheet(COptionsValues& values, CWnd* parent);
