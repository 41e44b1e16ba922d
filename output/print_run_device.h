// What the sheet print run needs of a printer device and of a row writer. CJetSheetDevice implements them
// over CJetDevice and the row writers; tests give fakes.
#pragma once

#include <cstdint>
#include <memory>

class CImageRowWriter;
class CProfileBase;
class CProgress;

class IRunRowWriter {
public:
    virtual ~IRunRowWriter() = default;
    virtual void SetProgress(CProgress* progress) = 0;
    virtual int Begin() = 0;
    virtual void End() = 0;
    virtual int PushRow(const std::uint8_t* row, int outputRow) = 0;
    virtual int GetError() const = 0;
    virtual void FreeMirrorBuffer() = 0;
    // The device's writer, stored with the placed image while it prints; null for other writers.
    virtual CImageRowWriter* GetImageRowWriter() { return nullptr; }
};

class IPrintRunDevice {
public:
    virtual ~IPrintRunDevice() = default;
    virtual void SetPrintSize(int width, int length) = 0;
    virtual int StartOutput(int width) = 0;
    virtual int TakeError() = 0;
    // Later output starts run without a printer profile; the stored profile name is cleared too.
    virtual void ClearPrinterProfile() = 0;
    virtual int FinishOutput() = 0;
    virtual int GetInkTotals(int totals[7]) = 0;
    virtual int GetMirror() const = 0;
    virtual int GetSharpen() const = 0;
    virtual int GetAbortFlag() const = 0;
    // The colour space the images render into; null without a printer profile.
    virtual const CProfileBase* GetRenderProfile() const = 0;
    // The writer for an image of that colour model at (left, width, height) of the sheet.
    virtual std::unique_ptr<IRunRowWriter> CreateWriter(int colorModel, int left, int width, int height) = 0;
};
