// CJobDoc: the document of a job: its layout with sheets and placed images, the current item, the undo
// manager of 4 levels and the pending cancelled command. It opens and saves job files, answers the
// questions image objects ask while they load, tells its views of every change through hints, and
// offers the placing and selecting services the edit commands rest on.
#pragma once

#include "app/command_doc.h"
#include "app/selection.h"
#include "app/undo_cmd.h"
#include "engine/job_layout.h"
#include "engine/tile_grid.h"
#include "platform/base/tag_file.h"
#include "platform/ui/document.h"

#include <memory>
#include <vector>

class CDC;
class CJobPrintRec;
class CViewLayout;
class CPrintDeviceHandle;
class CProgress;
class ISheetCutter;
class CTileGroup;

class CJobDoc : public CDocument, public CCommandDoc {
    DECLARE_DYNCREATE(CJobDoc)
public:
    // UpdateAllViews hints; the object, where there is one, is a CSelection.
    enum Hint : int {
        HINT_LAYOUT = 0,    // the whole layout changed
        HINT_CURRENT = 1,   // the current item changed
        HINT_INSERTED = 2,  // a new image was inserted
        HINT_ADDED = 3,
        HINT_REMOVED = 4,
        HINT_SHEETS = 5,    // placing opened new sheets
    };
    static constexpr int kUndoLevels = 4;

    CJobDoc();
    ~CJobDoc() override;

    // The sheet size (height 0 = unlimited) and resolution of new jobs.
    static void SetNewJobDefaults(CSize size, double resolution);
    static CSize GetDefaultSheetSize();
    static double GetDefaultResolution();

    BOOL IsModified() override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    void DeleteContents() override;
    BOOL OnOpenDocument(const char* lpszPathName) override;
    BOOL OnSaveDocument(const char* lpszPathName) override;
    BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;

    BOOL GetSelection(CSelection& out, BOOL wholeGroups) override;
    // Each pair placed, forced, on its sheet; the first becomes current.
    void AddItems(const CSelection& items) override;
    // Each pair taken off its sheet (the caller owns the items); the previous item becomes current.
    void RemoveItems(const CSelection& items) override;

    // Places a new item (the layout owns it from then on), tiled over grid, or over the default grid
    // when it is larger than a sheet. out receives the placed items.
    BOOL InsertItem(CPlacedImg* item, std::unique_ptr<CTileGrid> grid, CSelection* out, int hint);
    // Places a new item on the first sheet with room; FALSE, with nothing placed and the item still the
    // caller's, when it fits no sheet.
    BOOL PlaceItem(CPlacedImg* item, CSelection* out);
    // Moves the item into the sheet and, when it is not free there (or bestFitOnly), to the best free spot.
    BOOL TryPlaceOnSheet(CPlacedImg* item, int sheet, BOOL bestFitOnly);
    int PlaceOnFirstFreeSheet(CPlacedImg* item);
    // withoutCurrent: on the current sheet the current item does not count as an obstacle.
    BOOL FitRectOnSheet(CRect* rect, int sheet, BOOL withoutCurrent);

    void SetCurrentItem(int sheet, POSITION position);
    void ClearCurrentItem();
    void SelectFirstOf(const CSelection& items);
    // The next (previous) item, wrapping over the sheets; cleared when the job has none.
    void SelectNext();
    void SelectPrevious();
    // Every tile of the group in sheet and list order, first (when given) moved to the front.
    void CollectTileGroup(const CTileGroup* group, CSelection& out, const CPlacedImg* first) const;

    BOOL IsEmpty() const;
    CSheet* GetFirstSheet() const { return m_layout->GetSheet(0); }
    CJobPrintRec* GetPrintRecord() const { return m_layout->GetPrintRecord(); }
    void ScaleJob(double factor);
    int Print(CPrintDeviceHandle& device, CProgress* progress, int copies);
    int CutJob(ISheetCutter* cutter, CProgress* progress);

    // Hands a view's scale mapper the sheet width and height, the sheet count and the resolution
    // (the mapper's SetLayout(width, height, count, resolution)).
    template <class Mapper>
    void SetupMapper(Mapper& mapper) const {
        mapper.SetLayout(m_layout->GetSheetWidth(), GetMapperSheetHeight(), m_layout->GetSheetCount(),
                         m_layout->GetResolution());
    }
    // The sheet height; for an unlimited sheet the larger of twice the width and the bottom of the
    // lowest item on the first sheet.
    int GetMapperSheetHeight() const;
    // Every item of every sheet through the item drawing with flags; with 0x100 a separator line
    // under each sheet but the last.
    void DrawItems(CDC* dc, const CViewLayout& mapper, int flags);
    // The item of the sheet whose image holds the point (layout pixels) becomes current, or none.
    void SelectItemAt(int sheet, CPoint point);

    // Rescales to the default resolution and asks about content or sheets larger than the defaults
    // (lowered to the device's media with queryDevice). FALSE when the job is not to be printed or
    // was replaced by an adapted copy.
    BOOL CheckSheetSize(BOOL afterLoad, BOOL queryDevice);
    // The after-load checks of every job loaded since the last one ran, each in its own window.
    static void CheckLoadedSheetSizes();
    // This document becomes other's job laid out anew for the default sheet size (or the one given).
    void CopyLayoutFrom(CJobDoc& other);
    void CopyLayoutFrom(CJobDoc& other, CSize sheet);
    // The print marks of the settings, in pixels at the layout's resolution.
    static void LoadPrintMarks(CJobLayout& layout);
    // The item margins of the settings, in pixels at the layout's resolution.
    CSize GetItemMargins() const;
    BOOL FitsSheet(const CPlacedImg& item) const;
    CSize GetMaxTileSize(const CPlacedImg& item) const;
    // A grid over the item's image with the largest tiles a sheet takes.
    std::unique_ptr<CTileGrid> MakeDefaultTileGrid(const CPlacedImg& item) const;

    CJobLayout& GetLayout() const { return *m_layout; }
    int GetCurrentSheet() const { return m_currentSheet; }
    POSITION GetCurrentPosition() const { return m_currentItem; }
    // Null when there is none.
    CPlacedImg* GetCurrentItem() const;

    // The answers to the job tag file and to image objects while a job or an image loads.
    static CALLBACKRETURN JobLoadCallback(unsigned event, std::intptr_t data);

    // Inserts the image file as a new, undoable item. importerIndex is a filter index of the image
    // file dialog: 2 + i names importer i (whose options are asked for), anything else lets the file
    // be identified. Errors are reported; TRUE when the image went in.
    BOOL InsertImageFile(const char* path, int importerIndex, CSelection* out, BOOL keepOutOfRecent);
    // For an importer that reads a list of files as one image.
    BOOL InsertImageFileList(const std::vector<CString>& paths, int importerIndex, CSelection* out);
    void ShowItemInfo(CPlacedImg* item);
    void ShowJobInfo();

private:
    BOOL m_sheetSizeCheckPending = FALSE;
    void NewLayout();
    void MapInsertCommands();
    void OnInsertImage();
    void OnInsertRecentImage(UINT id);
    void OnExportTiff();
    void OnInfo();
    // The placed image of a new image object becomes an item with its undo command; reportName names
    // it in the error of an image that failed.
    BOOL InsertNewImage(std::unique_ptr<CAbstImg> image, const char* reportName, CSelection* out);
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void UpdateSelection(int hint, const CSelection& items);
    // The first item of the next (previous) non-empty sheet after (before) from, wrapping round.
    bool SelectOnNextSheet(int from);
    bool SelectOnPreviousSheet(int from);
    // The job laid out for sheet in a new document; after a load this one then closes. FALSE.
    BOOL AdaptInCopy(BOOL afterLoad, CSize sheet);

    static CSize s_defaultSize;
    static double s_defaultResolution;

    std::unique_ptr<CJobLayout> m_layout;
    int m_currentSheet = 0;
    POSITION m_currentItem = nullptr;
};

// The profile file of a job file's stamp in the profile folders: the base folder, the last folder of
// path and its file name. FALSE when that names no file, or when the folder or name is "." or "..".
BOOL LocateProfileFile(CFileStatus& status, const char* path);
