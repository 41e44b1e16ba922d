// CJobLayout: the content of a job: placed images on sheets of one width and height limit at one
// resolution, the print-mark settings that give every image its margins, and the record of the last
// print. Placing, tiling posters, rebuilding for another sheet size, scaling, printing and cutting.
#pragma once

#include "engine/layout_rect.h"
#include "engine/print_marks.h"
#include "engine/sheet.h"

#include <memory>
#include <vector>

class CJobPrintRec;
class CTile;
class CTileGroup;
class CTileGrid;
class IJobDevice;

class CJobLayout {
public:
    // One empty sheet, which is current; default marks; no print record.
    CJobLayout(int32_t sheetWidth, int32_t sheetHeight, double resolution);
    // The other layout's images laid out anew on sheets of size s; images that no longer fit become
    // posters. Name, resolution, abort callback and marks come from other.
    CJobLayout(CSize s, const CJobLayout& other);
    ~CJobLayout();
    CJobLayout(const CJobLayout&) = delete;
    CJobLayout& operator=(const CJobLayout&) = delete;

    // Places the image on sheet (null: the current one) sorted by outer rectangle; 1 when placed. An
    // image that does not fit (unless forced) becomes pending and is owned by the layout until a later
    // placement of it succeeds.
    int PlaceImage(CPlacedImg* placed, CSheet* sheet, int force);
    // Moves the image to the first sheet with room, appending a sheet when none has; the sheet's index.
    // The caller places it there with PlaceImage.
    int PlaceOnFirstFreeSheet(CPlacedImg* placed);
    // Appends an empty sheet and makes it current; its index.
    int AddSheet();
    // Tiles of source over grid placed from the current sheet on, appending sheets as needed. The group
    // is returned; it owns source and grid.
    CTileGroup* PlaceTiles(std::unique_ptr<CPlacedImg> source, std::unique_ptr<CTileGrid> grid, CSize margins);
    // New tiles of a copy of the group placed on the first free sheets; 0 when a tile had no index. The
    // old tiles stay.
    int ReplaceTileGroup(CTileGroup* group);
    // The largest tile of the image that fits a sheet with the marks' margins, or at least minMargins.
    CSize GetMaxTileSize(const CPlacedImg& placed, const CSize* minMargins) const;

    // Every image of every sheet and every pending image; the sheets stay.
    void DeleteContents();
    CLayoutRect GetExtent() const;
    // 0 (nothing changes) when the content reaches beyond s.
    int SetSheetSize(CSize s);
    int GetCurrentSheetIndex() const;
    void Scale(double f);
    // Setting it drops the sheets' cut paths.
    void SetModifiedFlag(int modified);
    int IsModified() const { return m_modified; }

    // Copies made by the device when it can; 1 on success.
    int Print(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies);
    int PrintSheets(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies);
    // Every sheet in order on the cut run; stops at the first failure.
    int CutSheets(ISheetCutter* cutter, CProgress* progress);

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    double GetResolution() const { return m_resolution; }
    SheetAbortCallback GetAbortCallback() const { return m_abortCallback; }
    void SetAbortCallback(SheetAbortCallback callback) { m_abortCallback = callback; }
    CPrintMarks& GetMarks() { return m_marks; }
    const CPrintMarks& GetMarks() const { return m_marks; }
    int GetSheetCount() const { return int(m_sheets.size()); }
    CSheet* GetSheet(int index) const { return m_sheets.at(size_t(index)).get(); }
    CSheet* GetCurrentSheet() const { return m_current; }
    int32_t GetSheetWidth() const { return m_sheetWidth; }
    int32_t GetSheetHeight() const { return m_sheetHeight; }
    POSITION GetLastPlaced() const { return m_lastPlaced; }
    const std::vector<std::unique_ptr<CPlacedImg>>& GetPendingImages() const { return m_pending; }
    CJobPrintRec* GetPrintRecord() const { return m_printRecord.get(); }
    void SetPrintRecord(std::unique_ptr<CJobPrintRec> record);

private:
    int PrintCopies(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies,
                    int recordedCopies);
    int PrintAllSheets(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies);
    // The tile for grid tile t of group, with supplements for the poster edges it lies on.
    void PlaceTile(CTileGroup* group, const CTile& t, CSize margins);
    void MakePoster(std::unique_ptr<CPlacedImg> placed);
    void Pend(CPlacedImg* placed);
    // Ownership of placed when it is pending, else null.
    std::unique_ptr<CPlacedImg> Unpend(CPlacedImg* placed);

    POSITION m_lastPlaced = nullptr;
    std::vector<std::unique_ptr<CPlacedImg>> m_pending;
    int m_modified = 0;
    CString m_name;
    double m_resolution;
    SheetAbortCallback m_abortCallback = nullptr;
    CPrintMarks m_marks;
    std::vector<std::unique_ptr<CSheet>> m_sheets;
    CSheet* m_current = nullptr;
    int32_t m_sheetWidth;
    int32_t m_sheetHeight;
    std::unique_ptr<CJobPrintRec> m_printRecord;
};
