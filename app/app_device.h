// IAppDevice: what the application asks of the output device while it starts, validates the printer
// driver, switches print environments and limits job sizes. CAppDeviceHandle is the program's one,
// over the output-device facade; tests give the application a device of their own.
#pragma once

#include "output/print_device_handle.h"

#include <memory>

class CDeviceEnv;
class CImpLibMgr;

struct CCutMargins {
    int left = 0, right = 0, top = 0, bottom = 0;   // 1/1800 inch
};

class IAppDevice {
public:
    virtual ~IAppDevice() = default;
    virtual void Open(CDeviceEnv* environment) = 0;
    virtual void Close() = 0;
    virtual int GetError() = 0;
    virtual void ClearError() = 0;
    virtual void ForgetPrinterProfile() = 0;
    // Dots per inch; 0 without a device.
    virtual double GetResolutionX() = 0;
    virtual double GetResolutionY() = 0;
    virtual CPrintSize GetMaxPrintSize() = 0;
    virtual bool HasCutDevice() = 0;
    virtual CCutMargins GetCutMargins() = 0;
    // The length the registration marks take, 1/1800 inch.
    virtual int GetMarkLength(CImpLibMgr* importer, double resolutionX, double resolutionY) = 0;
    // Shows the device error of that code to the user.
    virtual void ReportError(int code) = 0;
    // The facade itself, for the parts of the program that print; null for a test device.
    virtual CPrintDeviceHandle* GetHandle() = 0;
};

class CAppDeviceHandle : public IAppDevice {
public:
    void Open(CDeviceEnv* environment) override { m_handle.Open(environment); }
    void Close() override { m_handle.Close(); }
    int GetError() override { return m_handle.GetError(); }
    void ClearError() override { m_handle.ClearError(); }
    void ForgetPrinterProfile() override;
    double GetResolutionX() override;
    double GetResolutionY() override;
    CPrintSize GetMaxPrintSize() override;
    bool HasCutDevice() override;
    CCutMargins GetCutMargins() override;
    int GetMarkLength(CImpLibMgr* importer, double resolutionX, double resolutionY) override;
    void ReportError(int code) override;
    CPrintDeviceHandle* GetHandle() override { return &m_handle; }

private:
    CPrintDeviceHandle m_handle;
};
