// CSheet: one sheet of the print medium: the placed images on it, which it owns, in reading order (top
// to bottom, then left to right), its size (0 = unlimited) and resolution, the marker of the element that
// reaches lowest, and its cut path. Every insertion records tiles with their group; placing uses the
// free-space search of the list. Printing a sheet with the cutter's registration marks is in
// sheet_print.cpp.
#pragma once

#include "engine/placed_img_list.h"
#include "engine/sheet_cutter.h"
#include "engine/sheet_print_run.h"

#include <memory>

class CImpLibMgr;
class CProgress;

class CSheet : public CPlacedImgList {
public:
    CSheet(double resolution, int32_t width, int32_t height);
    // Deletes every image, then the cut path.
    ~CSheet() override;

    POSITION InsertBefore(POSITION pos, CPlacedImg* item) override;
    POSITION InsertAfter(POSITION pos, CPlacedImg* item) override;
    POSITION AddHead(CPlacedImg* item) override;
    POSITION AddTail(CPlacedImg* item) override;
    // The caller owns the element; its tile placement goes and the marker is recomputed when it was the
    // lowest.
    CPlacedImg* RemoveAt(POSITION pos) override;
    // The sheet owns its images: the same as DeleteAll.
    void RemoveAll() override;
    void DeleteAll();

    // The first element with the greatest outer bottom.
    void UpdateLowest();
    POSITION GetLowest() const { return m_lowest; }

    // Union of the outer rectangles; the empty union for an empty sheet.
    CLayoutRect GetExtent() const;
    // Inside the sheet (width or height 0 is unlimited) and clear of every image rectangle.
    int CanPlace(const CRect& rect) const;
    // Clear of every image rectangle enlarged by its supplement extents.
    int IsAreaFree(const CRect& rect) const;
    // Moves the placed image to the best free place of the sheet; nothing moves when there is none.
    int PlaceBestFit(CPlacedImg* placed) const;
    int FitRect(CRect* rect) const;
    // Moves the placed image to the highest, then leftmost free place, first narrowing its margins to
    // what the sheet leaves beside it.
    int PlaceLowest(CPlacedImg* placed) const;
    // PlaceLowest; then with the given margins; then without margins.
    int PlaceWithMarginFallback(CPlacedImg* placed, int32_t marginX, int32_t marginY) const;
    void Scale(double f);
    // The contours of every image that is neither a tile nor cropped, until the path's status stops it.
    void CollectCutPaths(ISheetCutPath* path, double parameter) const;
    // Width and height that the images and their supplements use.
    void GetUsedExtent(int32_t* width, int32_t* height) const;

    // Prints the sheet with the marks of the device's cutter; 1 on success. The sheet is left as found.
    int PrintSheet(ISheetDevice* device, CImpLibMgr* importerManager, CProgress* progress,
                   SheetAbortCallback abortCallback, int startRow, int copies);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void SetSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    double GetResolution() const { return m_resolution; }
    ISheetCutPath* GetCutPath() const { return m_cutPath.get(); }
    void SetCutPath(std::unique_ptr<ISheetCutPath> path) { m_cutPath = std::move(path); }
    int IsCutPathBuilt() const { return m_cutPathBuilt; }
    // Empties the cut path, so that the next cut builds it again (a change of the layout).
    void ResetCutPath();
    void SetCutPathBuilt(int built) { m_cutPathBuilt = built; }

private:
    // (0, 0, width, height), an unlimited side reaching to the largest coordinate.
    CRect PlacementBounds() const;
    POSITION Inserted(POSITION pos, bool makeLowest);

    POSITION m_lowest = nullptr;
    int32_t m_width;
    int32_t m_height;
    double m_resolution;
    std::unique_ptr<ISheetCutPath> m_cutPath;
    int m_cutPathBuilt = 0;
};
