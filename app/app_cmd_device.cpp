/*
 * Passes the commands' settings on to the print-device facade and checks for a device first, so
 * that without one getters give 0, empty or null and setters change nothing. The error calls skip
 * that check and go straight to the facade. The facade is held by reference and must outlive this
 * object.
 */
#include "app/app_cmd_device.h"

#include "app/error_reports.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"

bool CAppCmdDeviceHandle::HasDevice() { return m_handle.GetDevice() != nullptr; }

int CAppCmdDeviceHandle::GetInkCount() { return HasDevice() ? m_handle.GetDevice()->GetLogicalInkCount() : 0; }

CString CAppCmdDeviceHandle::GetFriendlyName() { return HasDevice() ? m_handle.GetFriendlyName() : CString(); }

CString CAppCmdDeviceHandle::GetPrinterProfileFile() {
    return HasDevice() ? m_handle.GetPrinterProfileFile() : CString();
}

BOOL CAppCmdDeviceHandle::SetPrinterProfile(const char* path) {
    return HasDevice() && m_handle.SetPrinterProfile(path) != 0;
}

CString CAppCmdDeviceHandle::GetDensityFile() { return HasDevice() ? m_handle.GetDensityFile() : CString(); }

BOOL CAppCmdDeviceHandle::SetDensityFile(const char* path) {
    // The device keeps the file's name even when the file does not load, and tells it by its error.
    if (!HasDevice()) return FALSE;
    // Success needs a nonzero result and an error code that did not change: 0 before and 7 after
    // gives FALSE. The comparison stands last because the code must be read after the load.
    const int before = m_handle.GetError();
    return m_handle.SetDensityFile(path) != 0 && m_handle.GetError() == before;
}

int CAppCmdDeviceHandle::GetError() { return m_handle.GetError(); }

void CAppCmdDeviceHandle::ClearError() { m_handle.ClearError(); }

void CAppCmdDeviceHandle::ReportError(int code) { ReportInkjetError(code, m_handle); }

std::vector<CString> CAppCmdDeviceHandle::GetDitherMethods() {
    std::vector<CString> names;
    // Without a device the list stays empty, so a caller looking for a method finds none.
    if (HasDevice()) m_handle.GetDitherMethods(&names);
    return names;
}

void CAppCmdDeviceHandle::SetDitherMethod(const char* name) {
    if (HasDevice()) m_handle.SetDitherMethod(name);
}

void CAppCmdDeviceHandle::SetColorLimit(int limit) {
    // The limit is written to the device's own environment, not through a call of the facade.
    if (HasDevice()) m_handle.GetDevice()->GetEnvironment()->PutInt(PrEnv_ColorLimit, limit);
}

void CAppCmdDeviceHandle::SetDriverSettings(const void* block) {
    if (HasDevice()) m_handle.GetDevice()->SetDriverSettings(block);
}

void CAppCmdDeviceHandle::SetSharpen(int flag) {
    if (HasDevice()) m_handle.SetSharpen(flag, 0);
}

void CAppCmdDeviceHandle::SetMirror(int flag) {
    if (HasDevice()) m_handle.SetMirror(flag, 0);
}

void CAppCmdDeviceHandle::SetCutMode(int mode) {
    if (HasDevice()) m_handle.SetCutMode(mode);
}

CDeviceEnv* CAppCmdDeviceHandle::GetCutEnvironment() {
    return HasDevice() ? m_handle.GetDevice()->GetCutEnvironment() : nullptr;
}
