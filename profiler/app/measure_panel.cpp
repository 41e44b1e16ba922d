/*
 * Shows one colour at a time, measured or typed, as Lab, as monitor RGB and as seen through a
 * chosen printer profile. Both inputs store the XYZ, settle a pending white request and then call
 * ShowValues before ShowReference; the order matters because ShowValues computes the 8-bit Lab
 * that ShowReference feeds to its links. Those links are kept until the chosen profile differs
 * from the loaded one. An edit guard stops the panel's own writing into the XYZ field from
 * returning as typed input.
 */
#include "profiler/app/measure_panel.h"

#include <cmath>
#include <cstdio>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/chroma_hue.h"
#include "platform/color/lab_encoding.h"
#include "platform/color/mdl_color_link.h"
#include "platform/color/profile_base.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "resources/huel7/measure_color_ids.h"
#include "resources/huel7/settings_ids.h"

namespace {

// The white in use until the operator supplies one, on a scale where Y is 100.
constexpr double kD50[3] = {96.42, 100.0, 82.49};
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr DWORD kProfileListFlags = FCB_SORTED | FCB_FILESONLY | FCB_NOCASE;

// Colour space signatures of the printer profiles the separation link takes.
constexpr DWORD kSig5Clr = 0x35434C52, kSig6Clr = 0x36434C52, kSig7Clr = 0x37434C52, kSigCmyk = 0x434D594B;

CString PrinterFolder() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    return settings ? settings->GetPrinterFolder() : CString();
}

CString UserPrinterProfile() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (!settings) return CString();
    // Without a user settings manager the name is read from the global ini file.
    CIniFile& ini = settings->GetUserSettings() ? *settings->GetUserSettings() : IniFile;
    return ini.GetString(IniCpPrinter);
}

// A link with one profile in a role, prepared for Lab input; null when either step fails.
std::unique_ptr<CMdlColorLink> MakeLink(const char* path, int role, int outFormat, int outChannels) {
    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    // The profile must be in the link before Prepare. If either step fails the link is destroyed
    // on return, so callers hold a ready link or none.
    if (!link->AddProfile(path, role) || !link->Prepare(LINK_FORMAT_LAB, 3, outFormat, outChannels, 0)) return nullptr;
    return link;
}

// Each component later serves as a divisor, so zero, negative, infinite and NaN values are turned
// away here.
bool IsUsableWhite(const double xyz[3]) {
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(xyz[i]) && xyz[i] > 0)) return false;
    return true;
}

// A component relative to the white's, 65535 for the white itself; truncated and held to 0..65535.
WORD RelativeComponent(double value, double white) {
    // With a white component of 80, a value of 40 gives 32767.5 and is cut to 32767; anything
    // brighter than the white is held at 65535.
    const double relative = value / white * 65535.0;
    if (!(relative > 0)) return 0;
    return relative >= 65535.0 ? WORD(65535) : WORD(relative);
}

}  // namespace

// A negative n counts as 0. For 31 values the diagram is 10 * 31 - 10 = 300 wide, which matches
// points placed at 0, 10 and so on up to 300. Members are initialised in the order the class
// declares them, so m_n must be declared before the ones sized from it.
CMeasurePanel::CMeasurePanel(CDialog* owner, int n, CMdlColorLink* monitorLink)
    : m_owner(owner),
      m_n(n > 0 ? n : 0),
      m_spectrum(size_t(m_n), 0),
      m_monitorLink(monitorLink),
      m_points(size_t(m_n)),
      m_diagram(10 * m_n - 10, 6, 120, 6, 0),
      m_measuredButton(0xFFFFFF),
      m_referenceButton(0xFFFFFF),
      m_chosenProfile(UserPrinterProfile()) {
    ResetWhite();
    m_profileList.NoInitialSelectNone();
    m_profileList.SetBuddy(&m_description);
    LoadReferenceLinks();
}

CMeasurePanel::~CMeasurePanel() = default;

void CMeasurePanel::ResetWhite() {
    for (int i = 0; i < 3; ++i) m_white[i] = kD50[i];
}

// Needs the dialog's controls to exist, since it attaches to them by id.
void CMeasurePanel::AttachControls() {
    m_measuredButton.SubclassDlgItem(IDC_MC_MEASURED_COLOR, m_owner);
    m_referenceButton.SubclassDlgItem(IDC_MC_REFERENCE_COLOR, m_owner);
    m_measuredButton.SetColor(kGrey);
    m_referenceButton.SetColor(kGrey);
    if (CWnd* indicator = m_owner->GetDlgItem(IDC_MC_OUT_OF_GAMUT)) indicator->ShowWindow(SW_HIDE);
    m_diagram.SubclassDlgItem(IDC_MC_SPECTRUM, m_owner);
    InitDiagram();
    m_profileList.SetFileMask(PrinterFolder(), LoadResString(IDS_HUEL7_PROFILE_MASK), kProfileListFlags);
    m_profileList.Fill();
    // Until a colour arrives this makes ShowValues and ShowReference return at once, so no result
    // is computed from unset values.
    m_noMeasurement = 1;
}

void CMeasurePanel::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_MC_PROFILE_TEXT, m_description);
    DDX_Control(pDX, IDC_MC_PROFILES, m_profileList);
    DDX_Text(pDX, IDC_MC_PROFILE_TEXT, m_descriptionText);
    // Reading the controls puts the list's selection into m_chosenProfile, the name
    // LoadReferenceLinks compares with the loaded one.
    DDX_CBStringExact(pDX, IDC_MC_PROFILES, m_chosenProfile);
}

void CMeasurePanel::InitDiagram() {
    for (int i = 0; i < m_n; ++i) {
        // The diagram is given the addresses of the elements, so m_points must not be resized
        // afterwards.
        m_diagram.AddPoint(&m_points[i]);
        if (i > 0) m_diagram.AddLine(&m_points[i - 1], &m_points[i]);
        m_points[i].SetPos(10 * i, 0);
        m_points[i].SetId(i);
        m_points[i].SetBitmap(nullptr);
    }
}

void CMeasurePanel::UpdateDiagram() {
    for (int i = 0; i < m_n; ++i) m_points[i].SetPos(10 * i, m_spectrum[i]);
    if (m_diagram.GetSafeHwnd()) m_diagram.Invalidate(TRUE);
}

bool CMeasurePanel::TakeWhite(const double xyz[3]) {
    // A refused white leaves both the old white and the pending request in place, so the next
    // colour is tried as the white again.
    if (!IsUsableWhite(xyz)) {
        m_owner->MessageBox(LoadResString(IDS_MC_WHITE_REFUSED), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (int i = 0; i < 3; ++i) m_white[i] = xyz[i];
    m_expectWhite = 0;
    return true;
}

void CMeasurePanel::SetMeasurement(const double xyz[3], const double* spectrum) {
    m_noMeasurement = 0;
    EnableValueControls(true);
    // The white is settled before anything is shown, so an accepted white is displayed relative to
    // itself, with all three components at 65535.
    if (m_expectWhite) TakeWhite(xyz);
    for (int i = 0; i < 3; ++i) m_xyz[i] = xyz[i];
    // Setting the text raises the field's change notification. Unguarded, OnTypedXyz would replace
    // the measured values with their rounded text and disable the spectrum diagram.
    ++m_editGuard;
    m_owner->SetDlgItemText(IDC_MC_XYZ, FormatString("%7.3f    %7.3f    %7.3f", xyz[0], xyz[1], xyz[2]));
    --m_editGuard;
    if (m_diagram.GetSafeHwnd()) m_diagram.EnableWindow(TRUE);
    // Adding 0.5 before truncating rounds to the nearest whole percent: 84.6 becomes 85.
    for (int i = 0; i < m_n; ++i) m_spectrum[i] = int(std::trunc(spectrum[i] + 0.5));
    UpdateDiagram();
    ShowValues();
    ShowReference();
}

void CMeasurePanel::ShowValues() {
    if (m_noMeasurement) return;
    WORD xyz16[3], lab16[3];
    for (int i = 0; i < 3; ++i) xyz16[i] = RelativeComponent(m_xyz[i], m_white[i]);
    m_converter.Inv(xyz16, lab16);
    Lab16ToLab8(lab16, m_lab8);
    int c4 = 0, h1024 = 0;
    ChromaHue.Trn(m_lab8[1], m_lab8[2], &c4, &h1024);
    // Both results are whole numbers: c4 counts quarters, so 200 is a chroma of 50, and an h1024
    // of 512 becomes 90.
    const int chroma = c4 / 4, hue = h1024 * 180 / 1024;
    // L runs from 0 to 65535 for 0 to 100. The other two are centred on 32768, so 32768 shows as
    // 0.00 and 65535 as 128.00.
    m_owner->SetDlgItemText(IDC_MC_LAB, FormatString("%7.2f  %7.2f  %7.2f    Ch: %3d  %3d", lab16[0] * 100.0 / 65535,
                                                     (lab16[1] - 32768) * 256.0 / 65535,
                                                     (lab16[2] - 32768) * 256.0 / 65535, chroma, hue));
    // Without a monitor link the RGB text is cleared and the button keeps the colour it had.
    if (!m_monitorLink) {
        m_owner->SetDlgItemText(IDC_MC_MONITOR_RGB, "");
        return;
    }
    BYTE rgb[3] = {0, 0, 0};
    m_monitorLink->Transform(m_lab8, rgb, 1);
    m_measuredButton.SetColor(RGB(rgb[0], rgb[1], rgb[2]));
    m_owner->SetDlgItemText(IDC_MC_MONITOR_RGB, FormatString("%3d    %3d    %3d", rgb[0], rgb[1], rgb[2]));
}

void CMeasurePanel::ShowReference() {
    if (m_noMeasurement) return;
    // Returns at once while the chosen profile is the loaded one, so calling it for every colour
    // costs little.
    LoadReferenceLinks();
    CString separation;
    if (m_separationLink) {
        BYTE channels[kMaxChannels] = {};
        m_separationLink->Transform(m_lab8, channels, 1);
        // Adding 128 before dividing by 255 rounds part of the way up: 255 shows as 100 and 128 as
        // 50. The second limit keeps the loop inside the channel buffer.
        for (int c = 0; c < m_channelCount && c < kMaxChannels; ++c)
            separation += FormatString("%3d  ", (100 * channels[c] + 128) / 255);
        separation += "%";
    }
    m_owner->SetDlgItemText(IDC_MC_SEPARATION, separation);

    COLORREF reference = kGrey;
    // The colour goes from Lab through the printer profile back to Lab and from there to monitor
    // RGB. If either link is missing the button stays grey.
    if (m_proofLink) {
        BYTE proof[3] = {0, 128, 128};
        m_proofLink->Transform(m_lab8, proof, 1);
        if (m_monitorLink) {
            BYTE rgb[3] = {0, 0, 0};
            m_monitorLink->Transform(proof, rgb, 1);
            reference = RGB(rgb[0], rgb[1], rgb[2]);
        }
    }
    m_referenceButton.SetColor(reference);

    // Starting at 0 means that without a gamut link the indicator is hidden.
    BYTE outside = 0;
    if (m_gamutLink) m_gamutLink->Transform(m_lab8, &outside, 1);
    if (CWnd* indicator = m_owner->GetDlgItem(IDC_MC_OUT_OF_GAMUT)) indicator->ShowWindow(outside ? SW_SHOW : SW_HIDE);
}

void CMeasurePanel::LoadReferenceLinks() {
    if (m_chosenProfile == m_loadedProfile) return;
    const CString path = BuildFileName(PrinterFolder(), m_chosenProfile);
    CProfileBase profile;
    // A profile that cannot be loaded gives 0, which matches no case below and so yields no
    // separation link.
    const DWORD space = profile.LoadIccFile(path) ? profile.GetColorSpace() : 0;

    // The old link goes first, so a profile that fails cannot be shown with the previous profile's
    // separation.
    m_separationLink.reset();
    std::unique_ptr<CMdlColorLink> separation = CreateMdlColorLink();
    if (separation->AddProfile(path, LINK_ROLE_DESTINATION)) {
        // The name is recorded only after the profile was accepted. A failing one stays different
        // from the loaded name and is tried again at the next call.
        m_loadedProfile = m_chosenProfile;
        int channels = 0, format = LINK_FORMAT_NCOLOR;
        switch (space) {
        case kSig5Clr: channels = 5; break;
        case kSig6Clr: channels = 6; break;
        case kSig7Clr: channels = 7; break;
        case kSigCmyk: channels = 4; format = LINK_FORMAT_CMYK; break;
        default: break;
        }
        // A colour space outside the cases leaves channels at 0: no separation is shown, but the
        // proof and gamut links below are still attempted.
        if (channels && separation->Prepare(LINK_FORMAT_LAB, 3, format, channels, 0)) {
            m_separationLink = std::move(separation);
            m_channelCount = channels;
        }
    }
    m_proofLink = MakeLink(path, LINK_ROLE_INTERMEDIATE, LINK_FORMAT_LAB, 3);
    m_gamutLink = MakeLink(path, LINK_ROLE_GAMUT, LINK_FORMAT_GAMUT, 1);
}

// True means that nothing was pending and the caller may close the dialog. Otherwise the request
// is withdrawn and the white returns to D50, even if another white had been taken before.
bool CMeasurePanel::CancelWhite() {
    if (!m_expectWhite) return true;
    m_expectWhite = 0;
    ResetWhite();
    return false;
}

void CMeasurePanel::OnReferenceChanged() {
    // A combo box reports a selection change before its text follows. Selecting the same entry
    // again updates the text that UpdateData reads next.
    m_profileList.SetCurSel(m_profileList.GetCurSel());
    m_owner->UpdateData(TRUE);
    ShowReference();
}

bool CMeasurePanel::OnTypedXyz() {
    if (m_editGuard) return false;
    ++m_editGuard;
    bool becameWhite = false;
    CString text;
    m_owner->GetDlgItemText(IDC_MC_XYZ, text);
    double typed[3];
    // All three numbers are required. With fewer, as while the operator is still typing, the value
    // fields are disabled and the stored colour is left as it was.
    if (std::sscanf(text.c_str(), "%lf %lf %lf", &typed[0], &typed[1], &typed[2]) == 3) {
        EnableValueControls(true);
        for (int i = 0; i < 3; ++i) m_xyz[i] = typed[i];
        m_noMeasurement = 0;
        // A typed colour has no spectrum, so the curve of the last sample is disabled until the
        // next measurement.
        if (m_diagram.GetSafeHwnd()) m_diagram.EnableWindow(FALSE);
        if (m_expectWhite) becameWhite = TakeWhite(typed);
        ShowValues();
        ShowReference();
    } else {
        EnableValueControls(false);
    }
    --m_editGuard;
    // True only when the typed colour was accepted as the white, which tells the dialog to clear
    // its white prompt.
    return becameWhite;
}

void CMeasurePanel::EnableValueControls(bool on) {
    for (int id : {IDC_MC_LAB, IDC_MC_MONITOR_RGB, IDC_MC_SEPARATION})
        if (CWnd* control = m_owner->GetDlgItem(id)) control->EnableWindow(on);
    // Switching on restores no colours; the callers do that through ShowValues and ShowReference.
    // Switching off also greys both buttons and hides the gamut indicator, so no stale result
    // stays visible.
    if (on) return;
    m_measuredButton.SetColor(kGrey);
    m_referenceButton.SetColor(kGrey);
    if (CWnd* indicator = m_owner->GetDlgItem(IDC_MC_OUT_OF_GAMUT)) indicator->ShowWindow(SW_HIDE);
}
