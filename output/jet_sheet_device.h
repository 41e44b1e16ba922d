// CJetSheetDevice: a printer device as the sheets print on it: the engine's sheet device (cutter and
// margins) and the print run's device (output, flags, profile and one row writer per image) over a
// CJetDevice, which outlives it.
#pragma once

#include "engine/sheet_print_run.h"
#include "output/print_run_device.h"

class CJetDevice;

class CJetSheetDevice : public ISheetDevice, public IPrintRunDevice {
public:
    explicit CJetSheetDevice(CJetDevice& device) : m_device(device) {}

    // No cutter binding yet: sheets print without registration marks.
    ISheetCutter* GetSheetCutter() override { return nullptr; }
    void SetMarginLeft(int length) override;
    void SetMarginTop(int length) override;
    void SetMarginBottom(int length) override;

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
