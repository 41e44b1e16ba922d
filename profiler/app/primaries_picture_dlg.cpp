/*
 * Runs the modal primaries dialogs over a colour space and keeps the picture windows that show the
 * edited values. The first picture opened makes the transform through the variant's
 * CreateTransform, from an ICC profile's matrix and gammas combined with the dialog's values;
 * later pictures share that object. A change of values arrives in OnValuesChanged, which has
 * UpdateTransform alter the shared transform in place between stopping and restarting the
 * conversions. The pictures get a plain pointer to it, so their conversions must have ended before
 * the transform changes or is destroyed.
 */
#include "profiler/app/primaries_picture_dlg.h"

#include "platform/measure/import_dlg.h"

#include <algorithm>

#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/icc_profile_read.h"
#include "platform/ui/dialog_service.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/primaries_preview_picture.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/scanner_profile.h"
#include "resources/huel7/primaries_ids.h"

namespace {

// A function-local static is built on first use, so a factory can be set from another file's
// static initialiser whatever the initialisation order. Until one is set, the preview picture
// factory serves.
CPrimariesPictureFactory& Factory() {
    static CPrimariesPictureFactory factory = &CreatePrimariesPreviewPicture;
    return factory;
}

template <class Dialog> BOOL EditPrimaries(CLogColorSpace& colorSpace, CWnd* parent) {
    Dialog dlg(parent);
    const int d50 = IsD50(colorSpace.m_white) ? 1 : 0;
    dlg.SetColorSpace(colorSpace.m_colorSpace, colorSpace.m_white, d50);
    if (dlg.DoModal() != IDOK) return FALSE;
    // The record and white point start as copies of the current ones, so a field that
    // GetColorSpace leaves alone keeps its value.
    LOGCOLORSPACE record = colorSpace.m_colorSpace;
    CIEXYZ white = colorSpace.m_white;
    dlg.GetColorSpace(&record, &white);
    colorSpace.Set(record, white);
    return TRUE;
}

}  // namespace

void SetPrimariesPictureFactory(CPrimariesPictureFactory factory) { Factory() = std::move(factory); }
const CPrimariesPictureFactory& GetPrimariesPictureFactory() { return Factory(); }

CPrimariesPictureDlg::CPrimariesPictureDlg(CWnd* parent) : CPrimariesDlg(parent) {}

// A virtual call in a destructor stops at this class, so this runs the OnCloseDialog below. It
// ends the conversions while m_transform still exists; with no pictures left it does nothing.
CPrimariesPictureDlg::~CPrimariesPictureDlg() { OnCloseDialog(); }

BOOL CPrimariesPictureDlg::OnInitDialog() {
    if (!CPrimariesDlg::OnInitDialog()) return FALSE;
    if (CWnd* picture = GetDlgItem(IDC_PRIM_PICTURE)) picture->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPrimariesPictureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // Every code of the notify command ends here, and codes other than 1 and 2 leave the list
    // alone.
    if (id == IDC_PRIM_PICTURE_NOTIFY) {
        if (code == 1 || code == 2) {
            const auto sender = reinterpret_cast<HWND>(lParam);
            // The pictures share one notify command, so the handle in lParam tells which one is to
            // go. A handle that is no longer listed, as from a second posted notification, matches
            // nothing and is ignored.
            auto it = std::find_if(m_pictures.begin(), m_pictures.end(),
                                   [sender](const auto& picture) { return picture->GetSafeHwnd() == sender; });
            if (it != m_pictures.end()) {
                // Take it out first: deleting it may deliver more notifications.
                std::unique_ptr<IPrimariesPicture> gone = std::move(*it);
                // The moved-from slot is null and must leave the vector before anything walks it,
                // since the search above and StopAll dereference each entry. The window is deleted
                // when gone leaves its scope, after the list is consistent again.
                m_pictures.erase(it);
            }
        }
        return TRUE;
    }
    if (id == IDC_PRIM_PICTURE && code == BN_CLICKED) {
        OnOpenPicture();
        return TRUE;
    }
    return CPrimariesDlg::OnCommand(wParam, lParam);
}

void CPrimariesPictureDlg::OnOpenPicture() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    CUserSettingsMgr* user = settings ? settings->GetUserSettings() : nullptr;
    const CString last = user ? user->GetString(IniHuelLastPicture) : CString();
    CString filter;
    AfxLoadString(IDS_PRIM_PICTURE_FILTER, filter);
    filter += "|";
    CImportDlg dlg(user, SplitFileName(last.c_str()).c_str(), filter.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, this);
    dlg.SetInitialDir(SplitPathName(last.c_str()).c_str());
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    // The path is stored after the picture has opened, so a file that fails to load does not
    // replace the last good one.
    if (OpenPicture(path.c_str()) && user) user->PutString(IniHuelLastPicture, path.c_str());
}

BOOL CPrimariesPictureDlg::OpenPicture(const char* path) {
    // The transform is kept even if the picture then fails to load, so the profile is read once
    // for the dialog. On failure CreateTransform has already shown its message.
    if (!m_transform && !CreateTransform()) return FALSE;
    const CPrimariesPictureFactory& factory = GetPrimariesPictureFactory();
    // An empty std::function can be registered, and calling it would throw.
    if (!factory) return FALSE;
    std::unique_ptr<IPrimariesPicture> picture = factory(path, this, IDC_PRIM_PICTURE_NOTIFY);
    if (!picture) return FALSE;
    // Values that describe no colour space show nothing yet; the next usable change starts it.
    if (CanPreview()) picture->StartConversion(m_transform.get());
    m_pictures.push_back(std::move(picture));
    return TRUE;
}

bool CPrimariesPictureDlg::CanPreview() const {
    // The results are thrown away; what counts is whether the build succeeds.
    LOGCOLORSPACE record{};
    CIEXYZ white{};
    return BuildColorSpace(GetValues(), &record, &white);
}

void CPrimariesPictureDlg::StopAll() {
    for (auto& picture : m_pictures) picture->StopConversion();
}

void CPrimariesPictureDlg::StartAll() {
    if (!m_transform) return;
    for (auto& picture : m_pictures) picture->StartConversion(m_transform.get());
}

void CPrimariesPictureDlg::OnValuesChanged() {
    CPrimariesDlg::OnValuesChanged();
    // The windows keep their last preview while the values describe no colour space.
    if (!CanPreview()) return;
    // UpdateTransform writes the matrix and then the gammas, so a conversion running between the
    // two would mix old and new values.
    StopAll();
    UpdateTransform();
    StartAll();
}

void CPrimariesPictureDlg::OnCloseDialog() {
    StopAll();
    m_pictures.clear();
}

// The profile's matrix and input gammas are kept in members, so that UpdateTransform can combine
// them with new values without opening the file again. m_transform is assigned last: after a
// failure it is still null and the next OpenPicture tries again.
BOOL CMonitorPrimariesDlg::CreateTransform() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    CIccProfileUse profile;
    if (!settings || !profile.Open(settings->GetInputRgbProfilePath().c_str())) {
        AfxMessageBox(IDS_PRIM_NO_INPUT_PROFILE, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!profile.GetMatrixAndGammas(&m_profileMatrix, m_inputGammas)) {
        AfxMessageBox(IDS_PRIM_NO_MATRIX, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    profile.Close();
    // Degenerate values start no conversion; the identity stands in until they are usable.
    if (!MonitorPreviewMatrix(GetValues(), m_profileMatrix, &m_combined, m_outputGammas)) m_combined = CMatrix3::Identity();
    m_transform = std::make_unique<CRgbMatrixGammaFunc8>(m_inputGammas, m_combined.m, m_outputGammas);
    return TRUE;
}

// The input gammas belong to the profile and stay as they were read; the matrix and output gammas
// follow the dialog.
void CMonitorPrimariesDlg::UpdateTransform() {
    if (!m_transform) return;
    if (!MonitorPreviewMatrix(GetValues(), m_profileMatrix, &m_combined, m_outputGammas)) return;
    m_transform->SetMatrix(m_combined.m);
    m_transform->SetOutputGammas(m_outputGammas);
}

// Here the profile describes the output side, so its matrix is inverted into m_profileMatrix and
// the input gammas come from the dialog's values.
BOOL CScannerPrimariesDlg::CreateTransform() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    CIccProfileUse profile;
    const CString path =
        settings ? BuildFileName(settings->GetMonitorFolder().c_str(), settings->GetMonitorProfileName().c_str()) : CString();
    if (!settings || !profile.Open(path.c_str())) {
        AfxMessageBox(IDS_PRIM_NO_MONITOR_PROFILE, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CMatrix3 monitor;
    if (!profile.GetMatrixAndGammas(&monitor, m_outputGammas) || !monitor.Invert(&m_profileMatrix)) {
        AfxMessageBox(IDS_PRIM_NO_MONITOR_MATRIX, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    profile.Close();
    // The output side has to undo the monitor's gamma, so 2.2 becomes 1 / 2.2, about 0.4545. The
    // array is changed in place, so this step must run once for each reading of the profile.
    for (double& g : m_outputGammas) g = 1.0 / g;
    if (!ScannerPreviewMatrix(GetValues(), m_profileMatrix, &m_combined, m_inputGammas)) m_combined = CMatrix3::Identity();
    m_transform = std::make_unique<CRgbMatrixGammaFunc8>(m_inputGammas, m_combined.m, m_outputGammas);
    return TRUE;
}

void CScannerPrimariesDlg::UpdateTransform() {
    if (!m_transform) return;
    if (!ScannerPreviewMatrix(GetValues(), m_profileMatrix, &m_combined, m_inputGammas)) return;
    m_transform->SetMatrix(m_combined.m);
    m_transform->SetInputGammas(m_inputGammas);
}

BOOL EditScannerPrimaries(CLogColorSpace& colorSpace, CWnd* parent) {
    return EditPrimaries<CScannerPrimariesDlg>(colorSpace, parent);
}

BOOL EditMonitorPrimaries(CLogColorSpace& colorSpace, CWnd* parent) {
    return EditPrimaries<CMonitorPrimariesDlg>(colorSpace, parent);
}
