// The colour-grid command: prints a set of measurement charts straight to the current printer, without
// touching the open jobs. The operator assembles the set in the grid-set box, which then stays up as the
// progress and abort box of the print. The charts print as device colour: the default input CMYK profile
// is off while the command runs, for this run only (the stored entry is never written).
#pragma once

#include "platform/base/win_types.h"

#include <functional>
#include <memory>
#include <vector>

class CAbortBox;
class CImpLibMgr;
class CJobDoc;
class CPlacedImg;
class CPrintDeviceHandle;
class CWnd;
class IJobOutput;

// What the command asks of the chart catalogue.
class IGridCatalog {
public:
    virtual ~IGridCatalog() = default;
    // The chart's parts in the layout mode (0, 2 or 3); partSize receives the part size, 0 for the whole chart.
    virtual int GetPartCount(int index, int mode, int* partSize) const = 0;
    // A new placed image of one part at its natural size, or null once the catalogue has reported why.
    virtual CPlacedImg* CreateGridImage(int index, CImpLibMgr* importers, int mode, int partSize, int partIndex) = 0;
};

// What the command asks of the grid-set box.
class IGridSetBox {
public:
    virtual ~IGridSetBox() = default;
    // Shows the box modeless over parent, editing the set; FALSE when it cannot be made.
    virtual BOOL Create(CWnd* parent) = 0;
    virtual void Destroy() = 0;
    // The box's window while it is up, else null.
    virtual CWnd* GetWindow() = 0;
    // Set once the operator started printing; the set is fixed from then on.
    virtual BOOL IsPrinting() const = 0;
    // 0, 1 or 2: the instrument layout chosen.
    virtual int GetLayoutChoice() const = 0;
    // The set's catalogue indices in order.
    virtual std::vector<UINT> GetChosen() const = 0;
    // The box as the print's progress and abort box.
    virtual CAbortBox& GetAbortBox() = 0;
};

// Makes the catalogue and the box on it for one run of the command.
struct CGridSetSource {
    std::function<std::unique_ptr<IGridCatalog>()> makeCatalog;
    std::function<std::unique_ptr<IGridSetBox>(IGridCatalog& catalog)> makeBox;
};
// Returns the previous source. A complete source registers PrintColorGrids as the colour-grid command's
// hook (dialogs/settings_dialogs.h); an incomplete one takes it away, so the command is disabled.
CGridSetSource SetGridSetSource(CGridSetSource source);

// The catalogue's layout mode of a layout choice: 1 → 3, 2 → 2, else 0.
int GridLayoutMode(int choice);

// 1 when the set was printed, -1 when the operator cancelled (box, print dialog or abort while
// printing), 0 on failure. Without a grid-set source the command fails.
int PrintColorGrids(CPrintDeviceHandle* device, CImpLibMgr* importers, CWnd* parent);
int PrintColorGrids(IJobOutput& output, const CGridSetSource& source, CImpLibMgr* importers, CWnd* parent);

// A job of every part of every chart of the set, or null at the first part that cannot be made or placed.
std::unique_ptr<CJobDoc> BuildGridJob(IGridSetBox& box, IGridCatalog& catalog, CImpLibMgr* importers);
// Places the part turned by 90 degrees, else unturned; 0 (reported) when it fits no sheet either way.
// The job owns the item once it is placed; otherwise the caller still does.
int PlaceGridImage(CJobDoc& job, CPlacedImg* item);
// Prints the job as driver job "ColorGrids" under the box: 1, -1 or 0 as PrintColorGrids.
int PrintGridJob(CJobDoc& job, IJobOutput& output, CAbortBox& box);
