/*
 * Answers questions about resolution, print size and cutter from a facade it owns, with zeros or a
 * default-built value when there is no device.
 */
#include "app/app_device.h"

#include "dialogs/error_reports.h"
#include "output/cutter_plugin.h"

void CAppDeviceHandle::ForgetPrinterProfile() {
    if (m_handle.GetDevice()) m_handle.SetPrinterProfile("");
}

double CAppDeviceHandle::GetResolutionX() { return m_handle.GetDevice() ? m_handle.GetResolutionX() : 0.0; }

double CAppDeviceHandle::GetResolutionY() { return m_handle.GetDevice() ? m_handle.GetResolutionY() : 0.0; }

CPrintSize CAppDeviceHandle::GetMaxPrintSize() {
    CPrintSize size;
    if (m_handle.GetDevice()) m_handle.GetMaxPrintSize(&size);
    return size;
}

// The device is tested first, so the facade is not asked for a cutter without one. Both cutter
// queries below rely on this test before they use the pointer.
bool CAppDeviceHandle::HasCutDevice() { return m_handle.GetDevice() && m_handle.GetCutDevice(); }

CCutMargins CAppDeviceHandle::GetCutMargins() {
    CCutMargins margins;
    // The margins start as zeros, which is the answer without a cutter.
    if (!HasCutDevice()) return margins;
    CCutDevice* cutter = m_handle.GetCutDevice();
    margins.left = cutter->GetMarginLeft();
    margins.right = cutter->GetMarginRight();
    margins.top = cutter->GetMarginTop();
    margins.bottom = cutter->GetMarginBottom();
    return margins;
}

int CAppDeviceHandle::GetMarkLength(CImpLibMgr* importer, double resolutionX, double resolutionY) {
    return HasCutDevice() ? m_handle.GetCutDevice()->GetMarkLength(importer, resolutionX, resolutionY) : 0;
}

void CAppDeviceHandle::ReportError(int code) { ReportInkjetError(code, m_handle); }
