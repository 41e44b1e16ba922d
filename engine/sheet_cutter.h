// What a sheet needs of the cutting plotter and of the cut path, which the output layer builds on the
// cutter and path plug-ins: the registration marks and margins of the cutter for printing, and the
// collection of the images' contours for cutting.
#pragma once

#include <memory>

class CImpLibMgr;
class CPlacedImg;
class CProgress;
class CSheet;

class ISheetCutter {
public:
    enum : int { MARK_MODE_SIDE = 1, MARK_MODE_TURNED_CORNER = 2 };

    virtual ~ISheetCutter() = default;
    // 1 marks down both sides, 2 turned marks at the corners, anything else marks at the corners.
    virtual int GetMarkMode() = 0;
    // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right carries a mark.
    virtual int HasMark(int corner) = 0;
    // Cutter margins in 1/1800 inch.
    virtual int GetMarginLeft() = 0;
    virtual int GetMarginTop() = 0;
    virtual int GetMarginBottom() = 0;
    // The registration mark as a placed image that counts as generated, or null when the cutter has none.
    virtual std::unique_ptr<CPlacedImg> CreateMarkImage(CImpLibMgr* importerManager, double resolution) = 0;
    // Cuts the contours of the sheet's images, pass by pass, building the sheet's cut path when it is not
    // built; 1 when the sheet was cut. progress may be null.
    virtual int CutSheet(CSheet& sheet, CProgress* progress) = 0;
};

// A sheet's cut path; the sheet owns it.
class ISheetCutPath {
public:
    virtual ~ISheetCutPath() = default;
    virtual void AddImagePath(CPlacedImg* placed, double parameter) = 0;
    // Non-zero stops the collection of image paths.
    virtual int IsEmpty() = 0;
    // Removes every contour.
    virtual void Reset() = 0;
};
