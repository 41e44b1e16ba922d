// CJetSheetDevice: a printer device as jobs and sheets print on it: the engine's job device (cutter,
// margins, copies and the settings a print record keeps) and the print run's device (output, flags,
// profile and one row writer per image) over a CJetDevice, which outlives it.
#pragma once

#include "engine/job_device.h"
#include "output/print_run_device.h"

class CJetDevice;

class CJetSheetDevice : public IJobDevice, public IPrintRunDevice {
public:
    explicit CJetSheetDevice(CJetDevice& device) : m_device(device) {}

    // The device's cut device, or null when its environment has no cutter.
    ISheetCutter* GetSheetCutter() override;
    void SetMarginLeft(int length) override;
    void SetMarginTop(int length) override;
    void SetMarginBottom(int length) override;

    int GetCutMode() override;
    int CanMakeCopies() override;
    void SetCopies(int copies) override;
    int GetMirror() override;
    int GetSharpen() override;
    CString GetPrintEnvironment() override;
    int GetColorLimit() override;
    CString GetDitherMethod() override;
    CString GetDitherSettings(const CString& method) override;
    CString GetDensityFile() override;
    CString GetPrinterProfile() override;
    uint32_t GetDriverSettingsSize() override;
    void GetDriverSettings(uint8_t* block) override;

    void SetPrintSize(int width, int length) override;
    int StartOutput(int width) override;
    int TakeError() override;
    void ClearPrinterProfile() override;
    int FinishOutput() override;
    int GetInkTotals(int totals[7]) override;
    int GetMirror() const override;
    int GetSharpen() const override;
    int GetAbortFlag() const override;
    const CProfileBase* GetRenderProfile() const override;
    // Colour models 2 to 5 print into one ink (black, cyan, magenta, yellow), the others into all inks
    // with the printer profile's channels per pixel.
    std::unique_ptr<IRunRowWriter> CreateWriter(int colorModel, int left, int width, int height) override;

    CJetDevice& GetJetDevice() { return m_device; }

private:
    CJetDevice& m_device;
};
