// CSheetPrintList: what one sheet print renders: the sheet's images, the images their supplements
// generate and the cutter's registration marks, sorted by image rectangle, with the abort callback of the
// print. It owns none of its elements. Rendering and printing go to the print run the output layer
// registered.
#pragma once

#include "engine/placed_img_list.h"
#include "engine/sheet_print_run.h"

class CSheetPrintList : public CPlacedImgList {
public:
    explicit CSheetPrintList(SheetAbortCallback abortCallback = nullptr) : m_abortCallback(abortCallback) {}

    // 0 when no print run is registered.
    int RenderSheetImages(CProgress* progress, int startRow);
    int PrintSheetCopies(ISheetDevice& device, CProgress* progress, int startRow, int copies);

    SheetAbortCallback GetAbortCallback() const { return m_abortCallback; }
    // The callback's answer; 0 without a callback.
    int CallAbort(int code, const CString& imageName) const;

    // The process-wide print run; null unregisters it.
    static void SetPrintRun(ISheetPrintRun* run);
    static ISheetPrintRun* GetPrintRun();

private:
    SheetAbortCallback m_abortCallback;
};
