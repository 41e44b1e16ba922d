// CAppPrintInfoDevice: an output device facade as the print information dialog sees it: its settings,
// its printer profile's colour limit, its print environment's colour limit, the application's Print
// Setup and the adoption of a job's stored print settings.
#pragma once

#include "app/print_info_dlg.h"

#include <functional>

class CDeviceEnv;
class CPrintDeviceHandle;

class CAppPrintInfoDevice : public IPrintInfoDevice {
public:
    using ApplyFunction = std::function<void(CJobPrintRec&)>;

    // Null: the application's facade, looked up at each use (Print Setup may replace its device).
    explicit CAppPrintInfoDevice(CPrintDeviceHandle* facade = nullptr) : m_facade(facade) {}

    CPrintDeviceInfo GetInfo() override;
    bool GetProfileColorLimit(int inkCount, int& limit) override;
    void SetColorLimit(int limit) override;
    void PrintSetup() override;
    bool CanApplyPrintRecord() override { return static_cast<bool>(ApplyFunctionSlot()); }
    void ApplyPrintRecord(CJobPrintRec& record) override;

    // The application's adoption of a stored print record, registered by the application commands;
    // without it the dialog cannot adopt stored settings.
    static void SetApplyPrintRecord(ApplyFunction apply) { ApplyFunctionSlot() = std::move(apply); }

private:
    static ApplyFunction& ApplyFunctionSlot();
    CPrintDeviceHandle* Handle() const;
    CDeviceEnv* Environment() const;

    CPrintDeviceHandle* m_facade;
};
