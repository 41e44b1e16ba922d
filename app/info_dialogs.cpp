#include "app/info_dialogs.h"

#include "app/file_info_page.h"
#include "app/image_info_page.h"
#include "app/orva_app.h"
#include "app/postscript_info_page.h"
#include "app/preview_page.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/unit_table.h"
#include "output/jet_device.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/win_app.h"
#include "platform/ui/win_messages.h"

#include <memory>

namespace {

// A sheet of information pages: OK and Cancel only.
class CSimplePropertySheet : public CPropertySheet {
public:
    explicit CSimplePropertySheet(const CString& caption) : CPropertySheet(caption.c_str(), AfxGetMainWnd()) {
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        m_psh.dwFlags &= ~PSH_HASHELP;
    }
};

const CUnitTable& Units() {
    if (const CUnitTable* units = GetAppSettings().GetUnitTable()) return *units;
    static const CUnitTable none;
    return none;
}

CPrintDeviceHandle* Handle() {
    COrvaApp* app = GetOrvaApp();
    CPrintDeviceHandle* handle = app ? app->GetDevice().GetHandle() : nullptr;
    return handle && handle->GetDevice() ? handle : nullptr;
}

CDeviceEnv* Environment() {
    CPrintDeviceHandle* handle = Handle();
    return handle ? handle->GetDevice()->GetEnvironment() : nullptr;
}

}  // namespace

BOOL CInfoSheets::ShowItemInfo(CItemInfo& info) {
    // The pages outlive the sheet.
    CFileInfoPage file(info.sourceName.c_str());
    file.m_name = info.fileName;
    CPreviewPage preview(info.sourceSize, info.modelText, nullptr);
    std::unique_ptr<CPostScriptInfoPage> document;
    CSimplePropertySheet sheet(info.caption);
    sheet.AddPage(&file);
    sheet.AddPage(&preview);
    if (info.documentInfo) {
        document = std::make_unique<CPostScriptInfoPage>(*info.documentInfo);
        sheet.AddPage(document.get());
    }
    if (sheet.DoModal() != IDOK) return FALSE;
    info.fileName = file.m_name;
    return TRUE;
}

BOOL CInfoSheets::ShowJobInfo(CJobInfo& info) {
    CFileInfoPage file(info.path.c_str());
    file.m_name = info.name;
    CImageInfoPage images(info.sheetCount, info.sheetSize.cx, info.sheetSize.cy, info.imageCount, info.imageNames, Units());
    CSimplePropertySheet sheet(info.caption);
    sheet.AddPage(&file);
    sheet.AddPage(&images);
    if (sheet.DoModal() != IDOK) return FALSE;
    info.name = file.m_name;
    return TRUE;
}

CPrintDeviceInfo CAppPrintInfoDevice::GetInfo() {
    CPrintDeviceInfo info;
    CPrintDeviceHandle* handle = Handle();
    if (!handle) return info;
    info.friendlyName = handle->GetFriendlyName();
    info.port = handle->GetPort();
    info.ditherMethod = handle->GetDitherMethod();
    info.resolution = handle->GetResolution();
    info.densityFile = handle->GetDensityFile();
    info.printerProfileFile = handle->GetPrinterProfileFile();
    if (CDeviceEnv* env = Environment()) info.colorLimit = env->GetInt(PrEnv_ColorLimit);
    return info;
}

bool CAppPrintInfoDevice::GetProfileColorLimit(int inkCount, int& limit) {
    CPrintDeviceHandle* handle = Handle();
    if (!handle) return false;
    const CString path = handle->GetPrinterProfileFile();
    if (path.IsEmpty()) return false;
    CPrinterProfile profile(inkCount);
    if (!profile.LoadIccFile(path.c_str())) return false;
    limit = profile.GetMediaInkLimit();
    return true;
}

void CAppPrintInfoDevice::SetColorLimit(int limit) {
    if (CDeviceEnv* env = Environment()) env->PutInt(PrEnv_ColorLimit, limit);
}

void CAppPrintInfoDevice::PrintSetup() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
}

void CAppPrintInfoDevice::ApplyPrintRecord(CJobPrintRec& record) {
    if (ApplyFunctionSlot()) ApplyFunctionSlot()(record);
}

CAppPrintInfoDevice::ApplyFunction& CAppPrintInfoDevice::ApplyFunctionSlot() {
    static ApplyFunction apply;
    return apply;
}

CPrintInfoDialogs::CPrintInfoDialogs(IPrintInfoDevice* device) : m_device(device) {}

BOOL CPrintInfoDialogs::RunPrintInfo(CPrintInfoChoice& choice, CWnd* parent) {
    static CAppPrintInfoDevice appDevice;
    CPrintInfoDlg dlg(m_device ? *m_device : appDevice, parent);
    dlg.m_copies = choice.copies;
    dlg.m_option = choice.jobFlag;
    dlg.m_record = choice.record;
    if (choice.inkCount > 0) dlg.m_inkCount = choice.inkCount;
    for (int mode = 0; mode < 4; ++mode) dlg.m_cutModeAvailable[mode] = choice.cutModeAvailable[mode];
    dlg.m_cutMode = choice.cutMode;
    if (dlg.DoModal() != IDOK) return FALSE;
    choice.copies = dlg.m_copies;
    choice.jobFlag = dlg.m_option;
    if (choice.cutModeAvailable[0]) choice.cutMode = dlg.m_cutMode;
    return TRUE;
}

BOOL CPrintInfoDialogs::RunCutDialog(CJobDoc& doc, CWnd* view, int flag, CString& jobName) {
    if (m_next) return m_next->RunCutDialog(doc, view, flag, jobName);
    m_lastJobName = jobName;
    return TRUE;
}

CString CPrintInfoDialogs::GetCutterName() { return m_next ? m_next->GetCutterName() : m_lastJobName; }

void InstallInfoSheets() {
    static CInfoSheets sheets;
    SetImageInfoSheets(&sheets);
}

void InstallPrintInfoDialog() {
    static CPrintInfoDialogs dialogs;
    dialogs.SetNext(SetJobOutputDialogs(&dialogs));
}
