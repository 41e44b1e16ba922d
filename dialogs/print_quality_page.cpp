/*
 * Copies the print settings of an open device into members, lets the user edit them and writes
 * them back to the device's environment on OK. The dither method is held as an index into
 * m_ditherNames, so index, names and combo rows must change together. Each activation rebuilds
 * that list and the channel count, because the ink slots page may have altered both. On saving,
 * the exchange opens the chosen density and profile files and fails when one does not load, which
 * keeps bad files out of the environment.
 */
#include "dialogs/print_quality_page.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/printer_profile.h"
#include "dialogs/error_reports.h"
#include "dialogs/ink_slots_page.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/density/density_doc.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/print_env_pages_ids.h"

namespace {

constexpr DWORD kListFlags = FCB_SORTED | FCB_FILESONLY | FCB_NOCASE;

// Splits at commas and drops empty items, without trimming spaces. For "300,,600" the ends are 3,
// 4 and 8: the first gives "300", the second equals its start of 4 and gives nothing, the third
// gives "600", and start 9 ends the loop. Empty text gives an empty list.
std::vector<CString> SplitList(const CString& text) {
    std::vector<CString> items;
    const std::string& s = text.str();
    for (size_t start = 0; start <= s.size();) {
        const size_t end = std::min(s.find(',', start), s.size());
        if (end > start) items.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace

CPrintQualityPage::CPrintQualityPage(CPrintDeviceHandle& handle, CInkSlotsPage* inkSlots, UINT caption)
    : CPropertyPage(IDD_PRINT_QUALITY, caption), m_handle(handle), m_inkSlots(inkSlots) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_QUALITY_DRIVER, BN_CLICKED, [this] { OnDriverSettings(); });
}

// Null when the device's environment is of another type; the callers then do without dither names
// from it.
CPrintEnv* CPrintQualityPage::Env() const { return dynamic_cast<CPrintEnv*>(m_handle.GetDevice()->GetEnvironment()); }

// Looks the method up by name, since its position differs between lists. An unknown method falls
// back to the first entry. With an empty list the index is 0 as well, so users of the index must
// check it against the size.
void CPrintQualityPage::SelectDitherMethod(const CString& method, const std::vector<CString>& names) {
    const auto found = std::find(names.begin(), names.end(), method);
    m_ditherIndex = found == names.end() ? 0 : int(found - names.begin());
    m_ditherNames = names;
}

void CPrintQualityPage::FillDitherCombo() {
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_QUALITY_DITHER);
    if (!combo) return;
    combo->ResetContent();
    for (const CString& name : m_ditherNames) combo->AddString(name.c_str());
}

// Values, list masks and combo rows are all prepared first, because the base class call at the end
// runs the exchange that fills the file lists and selects the entries.
BOOL CPrintQualityPage::OnInitDialog() {
    CJetDevice* device = m_handle.GetDevice();
    CDeviceEnv& env = *device->GetEnvironment();
    if (CPrintEnv* printEnv = Env()) {
        CString method;
        std::vector<CString> names;
        printEnv->GetDither(method, names);
        SelectDitherMethod(method, names);
    }
    m_colorLimit = env.GetInt(PrEnv_ColorLimit);
    m_densityList.AddNoneEntry(IDS_QUALITY_NO_DENSITY);
    m_densityList.SetBuddy(&m_densityText);
    m_densityList.SetFileMask(GetAppSettings().GetDensityFolder().c_str(), LoadResString(IDS_DENSITY_MASK).c_str(), kListFlags);
    // Just the file name is kept; the folder comes from the application settings through the
    // list's mask.
    m_densityName = SplitFileName(env.GetString(PrEnv_Density));
    m_profileList.AddNoneEntry(IDS_QUALITY_NO_PROFILE);
    m_profileList.SetBuddy(&m_profileText);
    m_profileList.SetFileMask(GetAppSettings().GetPrinterFolder().c_str(), LoadResString(IDS_PRINTER_PROFILE_MASK).c_str(), kListFlags);
    m_profileName = SplitFileName(env.GetString(PrEnv_ICCProfile));
    m_channels = device->GetLogicalInkCount();
    m_resolution = env.GetString(PrEnv_Dpi);
    m_sharpen = m_handle.GetSharpen();
    FillDitherCombo();
    if (CSpinButtonCtrl* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_QUALITY_LIMIT_SPIN)) {
        spin->SetRange(100, 400);
        // The spin button steps by 5 at first and by 10 once it has been held for a second.
        const UDACCEL accels[] = {{0, 5}, {1, 10}};
        spin->SetAccel(2, accels);
    }
    // A device without driver settings reports size 0 and gets no button.
    if (CWnd* driver = GetDlgItem(IDC_QUALITY_DRIVER)) driver->ShowWindow(device->GetDriverSettingsSize() ? SW_SHOW : SW_HIDE);
    CComboBox* dpi = GetDlgItemAs<CComboBox>(IDC_QUALITY_DPI);
    const std::vector<CString> resolutions = SplitList(env.GetString(PrEnv_DpiList));
    for (const CString& item : resolutions) dpi->AddString(item.c_str());
    // With no list to choose from, the stored resolution is shown in a disabled box.
    if (resolutions.empty()) {
        dpi->EnableWindow(FALSE);
        dpi->SetWindowText(m_resolution.c_str());
    }
    return CPropertyPage::OnInitDialog();
}

// The slots page may have changed the inks: the dither methods and the channel count follow it.
BOOL CPrintQualityPage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    // Brings the controls' state into the members first; the UpdateData(FALSE) below would
    // otherwise overwrite what the user has entered.
    UpdateData(TRUE);
    // The method is remembered by name across the change of lists. With A, B, C and index 2 it is
    // "C"; if the new list is C, D, SelectDitherMethod finds it at index 0.
    const CString method = m_ditherIndex >= 0 && size_t(m_ditherIndex) < m_ditherNames.size() ? m_ditherNames[size_t(m_ditherIndex)] : CString();
    std::vector<CString> names;
    if (CPrintEnv* env = Env()) {
        CString stored;
        env->GetDither(stored, names);
    }
    // A slots page that was not opened has no choices of its own yet, so the environment's names
    // and the present channel count stand.
    if (m_inkSlots && m_inkSlots->IsCreated()) {
        CIniFile* main = static_cast<CUserSettingsMgr*>(m_handle.GetDevice()->GetEnvironment()->GetSettings())->GetMainIni();
        // The keys of the slots page's dither section are the method names, read from the main
        // settings file or, without one, from IniFile.
        names = (main ? main : &IniFile)->SectionKeys(m_inkSlots->GetDitherSection().c_str());
        // A count of 0 keeps the channel count known so far.
        if (m_inkSlots->GetChannelCount() != 0) m_channels = m_inkSlots->GetChannelCount();
    }
    SelectDitherMethod(method, names);
    FillDitherCombo();
    UpdateData(FALSE);
    return result;
}

// No density file is a valid choice and passes. On failure the message comes first, then
// PrepareCtrl names the control that Fail returns the focus to.
void CPrintQualityPage::CheckDensity(CDataExchange* pDX) {
    if (m_densityName.IsEmpty()) return;
    CDensityDoc doc;
    if (doc.Open(m_densityList.BuildPathName(m_densityName.c_str()).c_str())) return;
    ReportTagFileError(505, m_densityName.c_str(), TRUE);
    pDX->PrepareCtrl(IDC_QUALITY_DENSITY);
    pDX->Fail();
}

void CPrintQualityPage::CheckProfile(CDataExchange* pDX) {
    if (m_profileName.IsEmpty()) return;
    // The profile is tested against the current channel count, so one that suited the former inks
    // can be refused after a change on the slots page.
    CPrinterProfile profile(m_channels);
    if (profile.LoadIccFile(m_profileList.BuildPathName(m_profileName.c_str()).c_str())) return;
    ReportColorMatchingError(profile.GetError(), m_profileName.c_str());
    pDX->PrepareCtrl(IDC_QUALITY_PROFILE);
    pDX->Fail();
}

void CPrintQualityPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_QUALITY_DITHER, m_ditherIndex);
    DDX_Text(pDX, IDC_QUALITY_LIMIT, m_colorLimit);
    DDV_MinMaxInt(pDX, m_colorLimit, 100, 400);
    DDX_Control(pDX, IDC_QUALITY_DENSITY, m_densityList);
    DDX_Control(pDX, IDC_QUALITY_DENSITY_TEXT, m_densityText);
    DDX_Control(pDX, IDC_QUALITY_PROFILE, m_profileList);
    DDX_Control(pDX, IDC_QUALITY_PROFILE_TEXT, m_profileText);
    // The lists are filled once they are bound to their controls.
    if (!pDX->m_bSaveAndValidate) {
        m_densityList.Fill();
        m_profileList.Fill();
    }
    // The names can be selected only after Fill has made the rows, and the description texts are
    // updated after that so that they describe the selected entry.
    DDX_CBStringExact(pDX, IDC_QUALITY_DENSITY, m_densityName);
    DDX_CBStringExact(pDX, IDC_QUALITY_PROFILE, m_profileName);
    if (!pDX->m_bSaveAndValidate) {
        m_densityList.UpdateBuddy();
        m_profileList.UpdateBuddy();
    }
    DDX_CBStringExact(pDX, IDC_QUALITY_DPI, m_resolution);
    DDX_Check(pDX, IDC_QUALITY_SHARPEN, m_sharpen);
    if (pDX->m_bSaveAndValidate) {
        // The none entry stands for no file.
        m_densityName = SplitFileName(m_densityList.GetSelectedPath());
        m_profileName = SplitFileName(m_profileList.GetSelectedPath());
        // The checks come last, once the names have been taken from the lists and m_channels is
        // known.
        CheckDensity(pDX);
        CheckProfile(pDX);
    }
}

// Saves the edits before the driver's own dialog opens, then rereads the resolution, which that
// dialog may have changed. The last exchange would otherwise put the old resolution back.
void CPrintQualityPage::OnDriverSettings() {
    UpdateData(TRUE);
    m_handle.GetDevice()->EditDriverSettings(GetSafeHwnd());
    m_resolution = m_handle.GetDevice()->GetEnvironment()->GetString(PrEnv_Dpi);
    if (CWnd* dpi = GetDlgItem(IDC_QUALITY_DPI)) dpi->SetWindowText(m_resolution.c_str());
    UpdateData(FALSE);
}

// Writes the members as the last exchange left them; it reads no control itself. An empty
// resolution leaves the stored one, while an empty density or profile name is written as empty and
// so clears the entry.
void CPrintQualityPage::OnOK() {
    CDeviceEnv& env = *m_handle.GetDevice()->GetEnvironment();
    if (!m_resolution.IsEmpty()) env.PutString(PrEnv_Dpi, m_resolution.c_str());
    m_handle.SetSharpen(m_sharpen, 1);
    // An empty dither list leaves the stored method as it is.
    if (m_ditherIndex >= 0 && size_t(m_ditherIndex) < m_ditherNames.size())
        env.PutString(PrEnv_DitherMethod, m_ditherNames[size_t(m_ditherIndex)].c_str());
    env.PutInt(PrEnv_ColorLimit, m_colorLimit);
    env.PutString(PrEnv_Density, m_densityName.IsEmpty() ? "" : SplitFileName(m_densityList.BuildPathName(m_densityName.c_str())).c_str());
    env.PutString(PrEnv_ICCProfile, m_profileName.IsEmpty() ? "" : SplitFileName(m_profileList.BuildPathName(m_profileName.c_str())).c_str());
    CPropertyPage::OnOK();
}
