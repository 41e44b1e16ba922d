/*
 * Builds a modal sheet of four profile pages and carries a set of paths and flags through it. Each
 * page gets a profile object of its own kind, which decides the files it accepts. RunProfileSheet
 * fills the pages before DoModal and reads them back only after OK, so a cancel leaves the
 * caller's values unchanged.
 */
#include "dialogs/profile_sheet.h"

#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/rgb_profile.h"
#include "dialogs/settings_dialogs.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "resources/qvui7/profile_sheet_ids.h"

namespace {

// The argument is the number of channels: 4 for CMYK, 3 for RGB.
std::unique_ptr<CImageProfile> InputProfile(bool cmyk) {
    auto profile = std::make_unique<CImageProfile>();
    if (cmyk) profile->SetCmyk(4);
    else profile->SetRgb(3);
    return profile;
}

}  // namespace

CProfileSheet::CProfileSheet(int inkCount, CWnd* parent)
    : CProfileSheetPages{std::make_unique<CProfileFilePage>(IDD_PROFILE_PRINTER, std::make_unique<CPrinterProfile>(inkCount)),
                         std::make_unique<CProfileFilePage>(IDD_PROFILE_MONITOR, std::make_unique<CRgbProfile>()),
                         std::make_unique<CInputProfilePage>(IDD_PROFILE_INPUT_RGB, InputProfile(false)),
                         std::make_unique<CInputProfilePage>(IDD_PROFILE_INPUT_CMYK, InputProfile(true))},
      CPropertySheet(UINT(IDS_PROFILE_SHEET), parent) {
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The printer, monitor and CMYK pages can stand for no profile; the RGB input page gets no
    // such entry.
    m_printer->FileList().AddNoneEntry(IDS_QUALITY_NO_PROFILE);
    m_monitor->FileList().AddNoneEntry(IDS_QUALITY_NO_PROFILE);
    m_inputCmyk->FileList().AddNoneEntry(IDS_QUALITY_NO_PROFILE);
    // Only the printer page asks for confirmation when it is left without a profile.
    m_printer->SetApplyQuestion(IDS_PROFILE_ASK_NONE);
    // The sheet gets plain pointers, while ownership stays with the CProfileSheetPages base. The
    // order of the calls is the order of the pages.
    AddPage(m_printer.get());
    AddPage(m_monitor.get());
    AddPage(m_inputRgb.get());
    AddPage(m_inputCmyk.get());
}

CProfileSheet::~CProfileSheet() = default;

BOOL RunProfileSheet(CProfileSheetValues& values, CWnd* parent) {
    CProfileSheet sheet(values.inkCount, parent);
    sheet.PrinterPage().SetProfilePath(values.printerProfile.c_str());
    sheet.MonitorPage().SetProfilePath(values.monitorProfile.c_str());
    sheet.InputRgbPage().SetProfilePath(values.inputRgbProfile.c_str());
    sheet.InputRgbPage().m_useEmbedded = values.useEmbeddedRgb ? 1 : 0;
    sheet.InputCmykPage().SetProfilePath(values.inputCmykProfile.c_str());
    sheet.InputCmykPage().m_useEmbedded = values.useEmbeddedCmyk ? 1 : 0;
    if (sheet.DoModal() != IDOK) return FALSE;
    values.printerProfile = sheet.PrinterPage().GetProfilePath();
    values.monitorProfile = sheet.MonitorPage().GetProfilePath();
    values.inputRgbProfile = sheet.InputRgbPage().GetProfilePath();
    values.useEmbeddedRgb = sheet.InputRgbPage().m_useEmbedded ? TRUE : FALSE;
    values.inputCmykProfile = sheet.InputCmykPage().GetProfilePath();
    values.useEmbeddedCmyk = sheet.InputCmykPage().m_useEmbedded ? TRUE : FALSE;
    return TRUE;
}
