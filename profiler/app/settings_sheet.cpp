/*
 * Runs the settings dialog over plain copies of the settings. RunSettingsSheet fills the public
 * members of the pages, each page moves its members to and from its controls in DoDataExchange,
 * and after OK the values go back through the setters of CProfilerSettings. Folder creation is the
 * exception: Browse makes the profile folders at once, and they remain even if the sheet is then
 * cancelled.
 */
#include "profiler/app/settings_sheet.h"

#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/truncated_path_name.h"
#include "profiler/app/folder_pick_dlg.h"
#include "profiler/app/profiler_settings.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/settings_ids.h"

namespace {

constexpr DWORD kListFlags = 161;  // sorted, files only, any case
constexpr UINT kFolderPickTemplate = 106;

// Compares all six fields; RunSettingsSheet uses it to tell whether the port was really edited.
bool SameParms(const ComParms& a, const ComParms& b) {
    return a.simulated == b.simulated && a.device == b.device && a.baud == b.baud && a.parity == b.parity &&
           a.dataBits == b.dataBits && a.stopBits == b.stopBits;
}

void PointsSlider(CDataExchange* pDX, CWnd* page, int id, int& density) {
    // The range is set only on the way to the control, and before the value, so that the position
    // is placed on the scale 1..3. These are the densities for which the setters have table sizes.
    if (!pDX->m_bSaveAndValidate)
        if (auto* slider = page->GetDlgItemAs<CSliderCtrl>(id)) slider->SetRange(1, 3, FALSE);
    DDX_Slider(pDX, id, density);
}

}  // namespace

CSettingsPgProfiles::CSettingsPgProfiles(CProfilerSettings* settings)
    : CPropertyPage(IDD_HUEL7_SET_PROFILES), m_mask(LoadResString(IDS_HUEL7_PROFILE_MASK)), m_settings(settings) {
    // Each list gets its info text as buddy, which DoDataExchange refreshes once a profile is
    // selected.
    m_inputRgbList.SetBuddy(&m_inputRgbInfo);
    m_monitorList.SetBuddy(&m_monitorInfo);
    m_inputRgbList.NoInitialSelectNone();
    m_monitorList.NoInitialSelectNone();
}

BOOL CSettingsPgProfiles::OnInitDialog() {
    // The masks must be in place before the base call, whose first data exchange fills the lists
    // from them. Without settings they stay unset.
    if (m_settings) {
        m_monitorList.SetFileMask(m_settings->GetMonitorFolder().c_str(), m_mask.c_str(), kListFlags);
        m_inputRgbList.SetFileMask(m_settings->GetInputRgbFolder().c_str(), m_mask.c_str(), kListFlags);
    }
    return CPropertyPage::OnInitDialog();
}

void CSettingsPgProfiles::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SET_INPUT_RGB_INFO, m_inputRgbInfo);
    DDX_Control(pDX, IDC_SET_MONITOR_INFO, m_monitorInfo);
    DDX_Control(pDX, IDC_SET_INPUT_RGB_LIST, m_inputRgbList);
    DDX_Control(pDX, IDC_SET_MONITOR_LIST, m_monitorList);
    // Filling needs the controls attached above and must come before the names are exchanged,
    // since a name can only be selected among existing entries. On the way back it is skipped, as
    // a refill would disturb the user's selection.
    if (!pDX->m_bSaveAndValidate) {
        m_monitorList.Fill();
        m_inputRgbList.Fill();
    }
    DDX_CBStringExact(pDX, IDC_SET_MONITOR_LIST, m_monitorName);
    DDX_CBStringExact(pDX, IDC_SET_INPUT_RGB_LIST, m_inputRgbName);
    // Comes last, because the info text depends on the selection just made.
    if (!pDX->m_bSaveAndValidate) {
        m_monitorList.UpdateBuddy();
        m_inputRgbList.UpdateBuddy();
    }
}

CSettingsPgPoints::CSettingsPgPoints() : CPropertyPage(IDD_HUEL7_SET_POINTS) {}

void CSettingsPgPoints::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    PointsSlider(pDX, this, IDC_SET_PRINTER_POINTS, m_printer);
    PointsSlider(pDX, this, IDC_SET_MONITOR_POINTS, m_monitor);
    PointsSlider(pDX, this, IDC_SET_SCANNER_POINTS, m_scanner);
}

CSettingsPgPaths::CSettingsPgPaths() : CPropertyPage(IDD_HUEL7_SET_PATHS) {
    MapCommand(IDC_SET_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
}

// Display only: nothing is read back.
void CSettingsPgPaths::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    // Every path shown is built from m_basePath, so changing that one member and calling
    // UpdateData(FALSE) refreshes them all. A base of "C:\Profiles" shows "C:\Profiles\Printer"
    // for the printer folder.
    SetTruncatedPathName(GetDlgItem(IDC_SET_BASE_PATH), m_basePath.c_str());
    const struct {
        int id;
        const char* folder;
    } folders[] = {{IDC_SET_DOC_PATH, "Doc"},
                   {IDC_SET_PRINTER_PATH, "Printer"},
                   {IDC_SET_MONITOR_PATH, "Monitor"},
                   {IDC_SET_INPUT_RGB_PATH, "InputRgb"}};
    for (const auto& f : folders)
        SetTruncatedPathName(GetDlgItem(f.id), BuildFileName(m_basePath.c_str(), f.folder).c_str());
}

void CSettingsPgPaths::OnBrowse() {
    CFolderPickDlg pick(kFolderPickTemplate, 6, nullptr);
    pick.SetInitialFolder(m_basePath);
    if (pick.DoModal() == IDOK) {
        const CString path = pick.GetPathName();
        if (CProfilerSettings::CreateProfileFolders(path.c_str())) m_basePath = path;
    }
    // Runs after a cancelled or refused pick too, when it merely shows the old base again.
    UpdateData(FALSE);
}

CSettingsSheet::CSettingsSheet(UINT captionId, CWnd* parent, UINT startPage, CProfilerSettings* settings)
    : CSettingsSheetPages(settings), CPropertySheet(captionId, parent, startPage) {
    // The order of these calls is the order of the tabs; it differs from the order of the members.
    AddPage(&m_profiles);
    AddPage(&m_xrite);
    AddPage(&m_points);
    AddPage(&m_paths);
}

INT_PTR RunSettingsSheet(CProfilerSettings& settings, CWnd* parent) {
    CSettingsSheet sheet(IDS_HUEL7_SETTINGS, parent, 0, &settings);
    sheet.m_profiles.m_monitorName = settings.GetMonitorProfileName();
    sheet.m_profiles.m_inputRgbName = settings.GetInputRgbProfileName();
    const CString storedPort = settings.GetColorimeterPort();
    ScanComDef(storedPort.c_str(), &sheet.m_xrite.m_parms);
    // Kept as the yardstick for the comparison after the dialog, because the page edits m_parms
    // itself.
    const ComParms readParms = sheet.m_xrite.m_parms;
    sheet.m_xrite.m_id = settings.GetColorimeterId();
    sheet.m_xrite.m_noBeep = settings.GetColorimeterNoBeep();
    sheet.m_points.m_printer = settings.GetPrinterPoints();
    sheet.m_points.m_monitor = settings.GetMonitorPoints();
    sheet.m_points.m_scanner = settings.GetScannerPoints();
    sheet.m_paths.m_basePath = settings.GetBasePath();

    const INT_PTR result = sheet.DoModal();
    // Any result but OK leaves here before the first setter, and the edited copies go with the
    // sheet.
    if (result != IDOK) return result;
    settings.SetMonitorProfile(sheet.m_profiles.m_monitorName.c_str());
    settings.SetInputRgbProfile(sheet.m_profiles.m_inputRgbName.c_str());
    // Unchanged parts keep the stored text, which need not be one the page could show.
    const CString port = SameParms(sheet.m_xrite.m_parms, readParms) ? storedPort : PrintComDef(sheet.m_xrite.m_parms);
    settings.SetColorimeterPort(port.c_str());
    settings.SetColorimeterId(sheet.m_xrite.m_id);
    settings.SetColorimeterNoBeep(sheet.m_xrite.m_noBeep);
    // The density setters run even for an unchanged density and write the table sizes again. For
    // the printer this also reads the to-CMYK size afresh, so OK alone can bring in a value
    // changed by the installation.
    settings.SetPrinterPoints(sheet.m_points.m_printer);
    settings.SetMonitorPoints(sheet.m_points.m_monitor);
    settings.SetScannerPoints(sheet.m_points.m_scanner);
    settings.SetBasePath(sheet.m_paths.m_basePath.c_str());
    return result;
}
