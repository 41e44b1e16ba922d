// CPrintDeviceHandle: the application's handle on the printer device of the current print environment. It
// makes the device on demand, forwards the settings and queries of views and dialogs, and opens and closes
// driver jobs with a status timer that polls the driver every 5 seconds while a job is open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "output/jet_device.h"
#include "platform/base/cstring.h"

class CCutDevice;
class CDeviceEnv;
class CPrinterProfile;

struct CPrintSize {
    int cx = 0;
    int cy = 0;
};

class CPrintDeviceHandle {
public:
    static constexpr unsigned kStatusPeriod = 5000;

    CPrintDeviceHandle() = default;
    ~CPrintDeviceHandle();
    CPrintDeviceHandle(const CPrintDeviceHandle&) = delete;
    CPrintDeviceHandle& operator=(const CPrintDeviceHandle&) = delete;

    // 0 and nothing changed when a device exists; else the device is made and the result is 1 when it has
    // no error. A device with an error stays, so that its error can be read and cleared.
    int Open(CDeviceEnv* environment);
    void Close();
    // The device's error, which stays set; 0 without device.
    int GetError();
    void ClearError();
    int OpenJob(const char* name);
    void CloseJob();
    bool IsJobOpen() const { return m_timer != 0; }

    CJetDevice* GetDevice() const { return m_device.get(); }
    void SetJobFlag(int flag) { m_jobFlag = flag; }
    int GetJobFlag() const { return m_jobFlag; }

    // Forwarders: they expect a device.
    void GetMaxPrintSize(CPrintSize* size) const;
    double GetResolution() const { return m_device->GetResolution(); }
    double GetResolutionX() const { return m_device->GetResolution(); }
    double GetResolutionY() const { return m_device->GetResolution(); }
    int HasMediaSize() const { return m_device->HasMediaSize(); }
    int GetMediaSize(int* width, int* length) const { return m_device->GetMediaSize(width, length); }
    CString GetFriendlyName() const { return m_device->GetFriendlyName(); }
    CString GetPort() const { return m_device->GetPort(); }
    static CString GetSpoolDriverName() { return CJetDevice::GetSpoolDriverName(); }
    CString GetDitherMethod() const { return m_device->GetDitherMethodName(); }
    // The current method; with a list, the list is replaced by the method names in order.
    CString GetDitherMethods(std::vector<CString>* names) const;
    void SetDitherMethod(const char* name) { m_device->SetDitherMethod(name); }
    int GetSharpen() const { return m_device->GetSharpen(); }
    void SetSharpen(int flag, int store) { m_device->SetSharpen(flag, store); }
    int GetMirror() const { return m_device->GetMirror(); }
    void SetMirror(int flag, int store) { m_device->SetMirror(flag, store); }
    CString GetDensityFile() const { return m_device->GetDensityPath(); }
    int SetDensityFile(const char* path) { return m_device->SetDensityFile(path); }
    CString GetPrinterProfileFile() const { return m_device->GetPrinterProfilePath(); }
    int SetPrinterProfile(const char* path) { return m_device->SetPrinterProfile(path); }
    CPrinterProfile* GetPrinterProfile() const { return m_device->GetPrinterProfile(); }
    void SetRowCallback(CJetDevice::RowCallback callback) { m_device->SetRowCallback(callback); }
    CCutDevice* GetCutDevice() const { return m_device->GetCutDevice(); }
    void SetCutMode(int mode) { m_device->SetCutMode(mode); }
    int GetCutMode() const { return m_device->GetCutMode(); }
    int IsCutModeAvailable(int mode) const { return m_device->IsCutModeAvailable(mode); }

private:
    static void PrintStatusTimerProc();

    std::unique_ptr<CJetDevice> m_device;
    std::uintptr_t m_timer = 0;
    int m_jobFlag = 0;
    CString m_name;
};
