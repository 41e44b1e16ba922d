// CPsDocument: one PostScript, EPS or PDF file as its image object uses it: scanned once, laid out
// from its bounding box and page box at a base resolution (points, y growing downward once laid out),
// scaled and turned onto the device, with its OPI placements, how it is ripped (composite RGB, composite
// CMYK, or one raster per DCS plate) and the names and readers of its separation rasters.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout_rect.h"
#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"
#include "postscript/dsc_info.h"
#include "postscript/opi_placement.h"
#include "postscript/rip_raster_file.h"

class CIniFile;
class CProgress;

// Document error codes.
enum : int {
    psErrCacheRefused = 101,
    psErrScanFailed = 102,
    psErrRipFailed = 105,
    psErrRasterFile = 106,
    psErrNoMemory = 107,
    psErrEmptyBox = 108,
    psErrNoInterpreter = 110,
    psErrInterpreter = 111,
};

// Separation modes.
enum : int { psSepRgb = 0, psSepCmyk = 1, psSepPlates = 7 };

class CPsDocument {
public:
    // converterSlot: the owner's converter pointer, read whenever rows are converted (not owned).
    // resolution: base device pixels per point.
    CPsDocument(const char* path, CRipRowConverter** converterSlot, double resolution, int noCache);
    // Copies the scan and the path, not the CMYK flag, the progress or the scales; lays out afresh.
    CPsDocument(const CPsDocument& source, CRipRowConverter** converterSlot);
    CPsDocument(const CPsDocument&) = delete;
    CPsDocument& operator=(const CPsDocument&) = delete;
    virtual ~CPsDocument();

    void Layout(double resolution);
    void SetScale(double factorX, double factorY);
    // 0, 90, 180 or 270.
    void SetRotation(int degrees);

    const CLayoutRect& GetDeviceRect() const { return m_deviceRect; }
    int GetSeparationMode() const;
    int GetChannelCount() const;
    // perPlate: one run per plate; runs: how many rasters; deviceMode: the interpreter's raster device.
    void GetRipPlan(int& perPlate, int& runs, int& deviceMode) const;
    // "-f<render file>" for the current printer profile when the settings ask for it and the file exists.
    CString GetRenderFileArg() const;
    // The printer render folder: the colour-profile base folder joined with "PsRender".
    static CString GetPsRenderFolder();

    // Rips every plate whose raster is not in the raster cache yet: 1 when all were ripped, else 0
    // with the error of the first plate that failed. A cancel or a missing interpreter stops the loop.
    int RipPlates();
    // 1 when every plate's raster is in the cache, else the result of RipPlates.
    int EnsureRasters();
    // Deletes the plate's raster file; file errors are ignored.
    void DeleteRasterFile(int plate);
    // outputPixelSize: bytes per pixel the owner's converter writes for a composite raster.
    // 1, or 0 with error psErrRasterFile or psErrNoMemory and nothing left open.
    int OpenSeparationRasters(int outputPixelSize);
    void CloseSeparationRasters();
    // Reads `count` pixels of output row `row` from column `first` into destination; a row at or beyond
    // the raster rows leaves it untouched. 1, or 0 with error psErrRasterFile.
    int ReadSeparationRow(int row, BYTE* destination, int count, int first);
    // The interpreter's raster size for the current scales and rotation.
    void GetRunDeviceSize(int& width, int& height) const;
    // The document error for a runner result other than 0.
    static int MapRipResult(int result);

    void FreeRasters();

    CDscInfo m_info;
    int m_error = 0;
    CString m_path;
    int m_cmyk = 0;
    int m_noCache = 0;
    int m_laidOut = 0;
    CDblRect m_boundingBox;
    CDblRect m_pageBox;
    CLayoutRect m_deviceRect;
    CLayoutRect m_pageDeviceRect;
    CLayoutRect m_baseRect;
    CLayoutRect m_basePageRect;
    COpiPlacementList m_placements;
    double m_resolution = 1.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_rotation = 0;
    // One per raster slot (index = plate index; composite documents use slot 0), as many as the
    // document has plates, not a fixed number.
    std::vector<CString> m_rasterNames;
    std::vector<std::unique_ptr<CRipRasterFile>> m_rasters;
    int m_rasterWidth = 0;
    int m_rasterRows = 0;
    std::vector<BYTE> m_plateRow;
    std::vector<BYTE> m_interleaved;
    CRipRowConverter** m_converterSlot = nullptr;
    CProgress* m_progress = nullptr;

private:
    // The user settings of the application, or the main settings file without them.
    static CIniFile& UserSettings();
    bool IsDcs() const { return m_info.m_docKind == kDscPlates; }
    int RasterSlotCount() const;
    void ComputeDeviceRects();
    void ApplyRotation();
    // A box of the document information as the interpreter renders it: a PDF page's /Rotate of 90
    // or 270 turns it.
    CDblRect TurnedBox(const CDblRect& box) const;
    int NotLaidOut();
    // Raster slot of a plate index, or null when the plan has no plate there.
    CString* RasterSlot(int plate);
    // Looks the plate's raster up in the raster cache; on a miss the slot gets a fresh name.
    int FindCachedRaster(int plate, int deviceMode, const CString& plateKey);
    CString PlateKey(int plate) const;
    // Opens the plate's reader; 0 and the error set when it is not ready.
    int OpenReader(int plate, CRipRowConverter** converterSlot, int outputPixelSize);
    int ReadPlateRows(int rasterRow, BYTE* destination, int count, int first, BOOL mirrored);
    void UnpinRasters();

    unsigned m_serial;  // tells this document's temporary rasters from every other's
    std::vector<CString> m_pinned;  // cached rasters held open, kept from eviction until closed
};
