// CProfileSheet: the colour profiles of the colour environment in one modal sheet: the printer
// profile, the monitor profile and the default input profiles of RGB and CMYK images.
#pragma once

#include "dialogs/profile_file_page.h"
#include "platform/ui/property_sheet.h"

#include <memory>

struct CProfileSheetValues;

// Held in a base before the sheet's own, so the pages outlive the sheet that points at them.
struct CProfileSheetPages {
    std::unique_ptr<CProfileFilePage> m_printer;
    std::unique_ptr<CProfileFilePage> m_monitor;
    std::unique_ptr<CInputProfilePage> m_inputRgb;
    std::unique_ptr<CInputProfilePage> m_inputCmyk;
};

class CProfileSheet : private CProfileSheetPages, public CPropertySheet {
public:
    // The printer profile must suit a printer of inkCount inks.
    CProfileSheet(int inkCount, CWnd* parent);
    ~CProfileSheet() override;

    CProfileFilePage& PrinterPage() { return *m_printer; }
    CProfileFilePage& MonitorPage() { return *m_monitor; }
    CInputProfilePage& InputRgbPage() { return *m_inputRgb; }
    CInputProfilePage& InputCmykPage() { return *m_inputCmyk; }
};

// Runs the sheet over the values (full paths); TRUE on OK with the chosen paths and flags stored back.
BOOL RunProfileSheet(CProfileSheetValues& values, CWnd* parent);
