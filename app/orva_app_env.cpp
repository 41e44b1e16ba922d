// COrvaApp: the printer driver check, the switch of print environment, the device resolution and the
// job size limits.
#include "app/app_services.h"
#include "app/job_doc.h"
#include "app/job_size_limits.h"
#include "app/orva_app.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/job_import_mgr.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "resources/qvui7/main_frame_ids.h"

namespace {

// Driver check results by device error code.
enum class DriverAction { Choose, Clear, ForgetProfile, Fail };

// Sorts a device error by what can be done about it: 208 asks for another environment, 211 is
// cleared and passed over, 901 drops the printer profile. A code not listed here counts as a
// failure.
DriverAction ActionFor(int code) {
    switch (code) {
    case 202: case 207: case 208: case 214: case 215: case 216: return DriverAction::Choose;
    case 204: case 209: case 211: case 212: case 213: case 223: case 902: case 903: return DriverAction::Clear;
    case 901: return DriverAction::ForgetProfile;
    default: return DriverAction::Fail;
    }
}

}  // namespace

// Opens the device with the current environment and decides whether work can go on. TRUE also
// covers errors that were cleared. It calls SwitchPrintEnv, which calls it in turn, until a choice
// works or the user cancels.
BOOL COrvaApp::ValidatePrintDriver() {
    m_device->Open(m_printEnv.get());
    const int code = m_device->GetError();
    if (code == 0) return TRUE;
    // Without a configured driver an error is to be expected, so the user is led to the choice
    // without a message first.
    if (!m_userSettings->GetActualDriver().IsEmpty()) m_device->ReportError(code);
    switch (ActionFor(code)) {
    case DriverAction::Choose: {
        const COrvaAppServices& services = GetOrvaAppServices();
        CString chosen;
        if (!services.choosePrintEnv || !services.choosePrintEnv(m_printEnv->GetName(), chosen)) return FALSE;
        // Each failed choice asks again, one level deeper.
        if (SwitchPrintEnv(chosen.c_str())) return TRUE;
        AfxMessageBox(IDS_PRINT_ENV_FAILED, MB_ICONEXCLAMATION);
        return FALSE;
    }
    case DriverAction::ForgetProfile:
        m_device->ForgetPrinterProfile();
        m_device->ClearError();
        return TRUE;
    case DriverAction::Clear:
        m_device->ClearError();
        return TRUE;
    case DriverAction::Fail: break;
    }
    return FALSE;
}

// Makes the named environment current, or returns to the former one and reports FALSE. Null is
// stored as an empty name.
BOOL COrvaApp::SwitchPrintEnv(const char* name) {
    const CString previous = m_userSettings->GetString(US_PrintEnv);
    // The device was opened with a plain pointer to the environment, so it is closed before that
    // object is destroyed.
    m_device->Close();
    m_userSettings->PutString(US_PrintEnv, name ? name : "");
    m_printEnv.reset();
    // The new name must be in the settings by now, since the call itself passes no name.
    m_printEnv = m_userSettings->CreatePrintEnv(nullptr);
    if (!ValidatePrintDriver()) {
        m_device->Close();
        m_userSettings->PutString(US_PrintEnv, previous.c_str());
        m_printEnv.reset();
        m_printEnv = m_userSettings->CreatePrintEnv(nullptr);
        // Opens the device again with the former environment. Its result does not matter to the
        // caller: the requested switch has failed either way.
        ValidatePrintDriver();
        return FALSE;
    }
    ApplyResolution(m_device->GetResolutionX());
    // ApplyResolution returns early when the resolution is unchanged, but the new device may still
    // have another print size or cutter.
    InitJobSizeLimits();
    return TRUE;
}

// Brings the unit table to the device resolution and rescales the open jobs, so that they keep
// their physical size.
void COrvaApp::ApplyResolution(double dpi) {
    CUnitTable* units = GetAppSettings().GetUnitTable();
    if (!units) return;
    // The ratio follows the device on every switch, also when the horizontal resolution stays.
    units->SetRatio(ResolutionRatio(dpi, m_device->GetResolutionY()));
    const double previous = units->GetResolution();
    if (previous == dpi) return;
    units->SetResolution(dpi);
    InitJobSizeLimits();
    // The first resolution has no valid predecessor, and dividing by 0 would spoil the jobs. A
    // change from 300 to 600 dpi scales them by 2, one from 600 to 300 by 0.5.
    if (!(previous > 0.0) || !(dpi > 0.0)) return;
    CList<CDocument*> documents;
    GetOpenDocuments(documents);
    for (POSITION pos = documents.GetHeadPosition(); pos;)
        if (auto* job = dynamic_cast<CJobDoc*>(documents.GetNext(pos))) job->ScaleJob(dpi / previous);
}

// Computes the job size limits from the device, the user's job size and the unit table, and stores
// them as defaults for new jobs. The unit table must already have the current resolution, which is
// why ApplyResolution sets it before calling this.
void COrvaApp::InitJobSizeLimits() {
    CUnitTable* units = GetAppSettings().GetUnitTable();
    if (!units || !m_userSettings) return;
    const CPrintSize max = m_device->GetMaxPrintSize();
    CJobSizeInput input;
    input.maxWidth = max.cx;
    input.maxLength = max.cy;
    input.jobWidth = m_userSettings->GetInt(IniJobWidth);
    input.jobHeight = m_userSettings->GetInt(IniJobHeight);
    input.hasCutter = m_device->HasCutDevice();
    // Margins and mark length are asked for just when there is a cutter; otherwise the input keeps
    // its initial values.
    if (input.hasCutter) {
        const CCutMargins margins = m_device->GetCutMargins();
        input.marginLeft = margins.left;
        input.marginRight = margins.right;
        input.marginTop = margins.top;
        input.marginBottom = margins.bottom;
        input.markLength = m_device->GetMarkLength(m_importManager.get(), m_device->GetResolutionX(),
                                                   m_device->GetResolutionY());
    }
    CJobDoc::SetNewJobDefaults(ComputeJobSizeLimits(input, *units), m_device->GetResolutionX());
}
