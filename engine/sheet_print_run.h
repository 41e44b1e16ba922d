// What printing a sheet needs of the output layer: the printer device (its cutter and the margins the
// cutter's marks need) and the print run that renders and prints a sheet print list. The output layer
// implements both and registers its print run at start-up (CSheetPrintList::SetPrintRun).
#pragma once

#include "platform/base/cstring.h"

class CProgress;
class CSheetPrintList;
class ISheetCutter;

// Called for every failure of an image or of the output with (error code, image name or empty); a
// non-zero answer stops the print.
using SheetAbortCallback = int (*)(int code, const CString& imageName);

class ISheetDevice {
public:
    virtual ~ISheetDevice() = default;
    // The cutter of the current cut mode, or null.
    virtual ISheetCutter* GetSheetCutter() = 0;
    // Device margins in 1/1800 inch.
    virtual void SetMarginLeft(int length) = 0;
    virtual void SetMarginTop(int length) = 0;
    virtual void SetMarginBottom(int length) = 0;
};

class ISheetPrintRun {
public:
    virtual ~ISheetPrintRun() = default;
    // The render pass: every image prepares its raster. Non-zero on success.
    virtual int RenderSheetImages(CSheetPrintList& list, CProgress* progress, int startRow) = 0;
    // The copies loop on the device. 1 when every copy was printed and the output finished.
    virtual int PrintSheetCopies(CSheetPrintList& list, ISheetDevice& device, CProgress* progress, int startRow,
                                 int copies) = 0;
};
