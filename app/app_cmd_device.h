// IAppCmdDevice: what the application commands change on the output device: the printer profile, the
// density file, the dither method, the colour limit, the driver's settings block, sharpen and mirror, the
// cut mode and the cut environment. CAppCmdDeviceHandle is the program's one, over the output-device
// facade; tests give the commands one of their own.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

class CDeviceEnv;
class CPrintDeviceHandle;

class IAppCmdDevice {
public:
    virtual ~IAppCmdDevice() = default;
    // False without a usable printer device; the other calls then change nothing.
    virtual bool HasDevice() = 0;
    virtual int GetInkCount() = 0;
    virtual CString GetFriendlyName() = 0;
    virtual CString GetPrinterProfileFile() = 0;
    // FALSE when the profile cannot be loaded.
    virtual BOOL SetPrinterProfile(const char* path) = 0;
    virtual CString GetDensityFile() = 0;
    virtual BOOL SetDensityFile(const char* path) = 0;
    virtual int GetError() = 0;
    virtual void ClearError() = 0;
    // Shows the device error of that code.
    virtual void ReportError(int code) = 0;
    virtual std::vector<CString> GetDitherMethods() = 0;
    virtual void SetDitherMethod(const char* name) = 0;
    virtual void SetColorLimit(int limit) = 0;
    virtual void SetDriverSettings(const void* block) = 0;
    // For the next prints only; the print environment keeps its own.
    virtual void SetSharpen(int flag) = 0;
    virtual void SetMirror(int flag) = 0;
    virtual void SetCutMode(int mode) = 0;
    virtual CDeviceEnv* GetCutEnvironment() = 0;
    // The facade, for dialogs that print themselves; null for a test device.
    virtual CPrintDeviceHandle* GetHandle() = 0;
};

class CAppCmdDeviceHandle : public IAppCmdDevice {
public:
    explicit CAppCmdDeviceHandle(CPrintDeviceHandle& handle) : m_handle(handle) {}

    bool HasDevice() override;
    int GetInkCount() override;
    CString GetFriendlyName() override;
    CString GetPrinterProfileFile() override;
    BOOL SetPrinterProfile(const char* path) override;
    CString GetDensityFile() override;
    BOOL SetDensityFile(const char* path) override;
    int GetError() override;
    void ClearError() override;
    void ReportError(int code) override;
    std::vector<CString> GetDitherMethods() override;
    void SetDitherMethod(const char* name) override;
    void SetColorLimit(int limit) override;
    void SetDriverSettings(const void* block) override;
    void SetSharpen(int flag) override;
    void SetMirror(int flag) override;
    void SetCutMode(int mode) override;
    CDeviceEnv* GetCutEnvironment() override;
    CPrintDeviceHandle* GetHandle() override { return &m_handle; }

private:
    CPrintDeviceHandle& m_handle;
};
