/*
 * Answers the print information dialog from the current output device. Each call finds the device
 * through Handle, so nothing is kept that Print Setup could make stale. Without an open device,
 * queries give default values or false and changes are dropped. Print Setup and the adoption of a
 * record are left to the application, reached by a window message and a registered function.
 */
#include "app/print_info_device.h"

#include "app/orva_app.h"
#include "colormgmt/printer_profile.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/ui/win_app.h"
#include "platform/ui/win_messages.h"

// A facade given to the constructor comes before the application's. One without an open device
// counts as null, so callers can use GetDevice without a check of their own.
CPrintDeviceHandle* CAppPrintInfoDevice::Handle() const {
    CPrintDeviceHandle* handle = m_facade;
    if (!handle) {
        COrvaApp* app = GetOrvaApp();
        handle = app ? app->GetDevice().GetHandle() : nullptr;
    }
    return handle && handle->GetDevice() ? handle : nullptr;
}

CDeviceEnv* CAppPrintInfoDevice::Environment() const {
    CPrintDeviceHandle* handle = Handle();
    return handle ? handle->GetDevice()->GetEnvironment() : nullptr;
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

// Loads the profile file anew at each call. On false, limit is unchanged: there is no device, no
// profile is set or the file cannot be read.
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
    // SendMessage returns after the command has been handled, so the caller can read the new
    // settings right away.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
}

void CAppPrintInfoDevice::ApplyPrintRecord(CJobPrintRec& record) {
    if (ApplyFunctionSlot()) ApplyFunctionSlot()(record);
}

CAppPrintInfoDevice::ApplyFunction& CAppPrintInfoDevice::ApplyFunctionSlot() {
    // One function for all instances. As a local static it is created at first use, so it can be
    // registered at any time during startup.
    static ApplyFunction apply;
    return apply;
}
