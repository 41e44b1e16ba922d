// What printing a job needs of the printer device beyond a sheet print: the cut mode, copies made by
// the device, and the settings a print record keeps. The output device implements it.
#pragma once

#include "engine/sheet_print_run.h"

#include <cstdint>

class CSheet;

class IJobDevice : public ISheetDevice {
public:
    enum : int { CUT_BEFORE_PRINT = 2, CUT_AFTER_PRINT = 3 };

    virtual int GetCutMode() = 0;
    virtual int CanMakeCopies() = 0;
    virtual void SetCopies(int copies) = 0;
    virtual int GetMirror() = 0;
    virtual int GetSharpen() = 0;
    // The print environment's name and its colour limit.
    virtual CString GetPrintEnvironment() = 0;
    virtual int GetColorLimit() = 0;
    virtual CString GetDitherMethod() = 0;
    // The method's value in the device's dither list ("library,parameters"), empty when absent.
    virtual CString GetDitherSettings(const CString& method) = 0;
    virtual CString GetDensityFile() = 0;
    virtual CString GetPrinterProfile() = 0;
    // The size of the driver's private settings block, 0 without one.
    virtual uint32_t GetDriverSettingsSize() = 0;
    // Fills a block of GetDriverSettingsSize bytes whose first u32 holds that size.
    virtual void GetDriverSettings(uint8_t* block) = 0;
};

// Cuts a sheet on the device's cutter. The output layer implements it and registers it at start-up.
class ISheetCutRun {
public:
    virtual ~ISheetCutRun() = default;
    // 1 on success.
    virtual int CutSheet(CSheet& sheet, ISheetCutter& cutter, CProgress* progress) = 0;

    // The process-wide cut run; null unregisters it.
    static void SetCutRun(ISheetCutRun* run);
    static ISheetCutRun* GetCutRun();
};
