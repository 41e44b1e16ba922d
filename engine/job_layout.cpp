/*
 * Keeps a job's images on a growing row of sheets and carries them through tiling, rebuilding,
 * scaling, printing and cutting. Placing takes two steps: a sheet first finds a position for the
 * image, then PlaceImage checks that position and either hands the image to the sheet or keeps it
 * as pending. Posters are a source image and a grid held by a counted tile group that its tiles
 * share, so code that makes a group holds a count of its own until the tiles exist. Print and
 * PrintSheets meet in PrintCopies, which renews the print record before a sheet is sent.
 */
#include "engine/job_layout.h"

#include "engine/abst_img.h"
#include "engine/job_device.h"
#include "engine/job_print_log.h"
#include "engine/job_print_rec.h"
#include "engine/scale_length.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/progress.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Both pointers are borrowed: nothing here deletes them, and null means no log or no cutting.
// Whoever registers an object must unregister it before destroying it.
IJobPrintLog* g_printLog = nullptr;
ISheetCutRun* g_cutRun = nullptr;

// Half a turn from the source's own rotation: 270 gives (270 + 180) % 360 = 90. A source without
// an image counts as 0 and gives 180.
int TurnedRotation(const CPlacedImg& source) {
    const int r = source.GetImage() ? source.GetImage()->GetRotation() : 0;
    return (r + 180) % 360;
}

// Output pixels per cropped source pixel; 0 for an image without size.
double ImageScale(int32_t output, int32_t cropped) { return cropped > 0 ? double(output) / cropped : 0.0; }

// The tiles of a poster all name the same group, so the set lets callers handle each group once.
// It is ordered by address, not by place on the sheets.
std::set<CTileGroup*> TileGroupsOf(const std::vector<std::unique_ptr<CSheet>>& sheets) {
    std::set<CTileGroup*> groups;
    for (const auto& sheet : sheets)
        for (CPlacedImg* item : *sheet)
            if (item->GetTileGroup())
                groups.insert(item->GetTileGroup());
    return groups;
}

bool AllTilesFit(const CTileGroup* group, CSize s) {
    CTileGroupIterator it(group);
    while (CPlacedImg* tile = it.Next())
        if (!tile->FitsInto(s))
            return false;
    return true;
}

CSize LeftTopMargins(const CPlacedImg& placed) {
    const CRect m = placed.GetMargins();
    return CSize(m.left, m.top);
}

}  // namespace

void IJobPrintLog::SetPrintLog(IJobPrintLog* log) { g_printLog = log; }
IJobPrintLog* IJobPrintLog::GetPrintLog() { return g_printLog; }
void ISheetCutRun::SetCutRun(ISheetCutRun* run) { g_cutRun = run; }
ISheetCutRun* ISheetCutRun::GetCutRun() { return g_cutRun; }

CJobLayout::CJobLayout(int32_t sheetWidth, int32_t sheetHeight, double resolution)
    : m_resolution(resolution), m_sheetWidth(sheetWidth), m_sheetHeight(sheetHeight) {
    // From here on there is a current sheet, which PlaceImage relies on when it is given none.
    AddSheet();
}

// The other layout stays as it is, since its images are copied. Its pending images, print record
// and modified flag are not taken over.
CJobLayout::CJobLayout(CSize s, const CJobLayout& other)
    : m_name(other.m_name), m_resolution(other.m_resolution), m_abortCallback(other.m_abortCallback),
      m_marks(other.m_marks), m_sheetWidth(s.cx), m_sheetHeight(s.cy) {
    AddSheet();
    std::set<CTileGroup*> groups = TileGroupsOf(other.m_sheets);
    for (const auto& sheet : other.m_sheets) {
        for (CPlacedImg* item : *sheet) {
            if (CTileGroup* group = item->GetTileGroup()) {
                // The erase succeeds only at the first tile met of a group, so a poster with 12
                // tiles is rebuilt once and its other 11 tiles are passed over.
                if (!groups.erase(group))
                    continue;
                // When every tile fits the new sheets the poster keeps its grid; otherwise its
                // source is cut anew with a grid made for the new size.
                if (AllTilesFit(group, s)) {
                    ReplaceTileGroup(group);
                } else if (group->GetSource()) {
                    MakePoster(std::make_unique<CPlacedImg>(*group->GetSource()));
                }
                continue;
            }
            auto copy = std::make_unique<CPlacedImg>(*item);
            if (copy->FitsInto(s)) {
                CPlacedImg* placed = copy.release();
                // The inner call has to run first: it gives the image its position and names the
                // sheet, and PlaceImage then inserts it there or makes it pending. Either way the
                // layout owns the image.
                PlaceImage(placed, GetSheet(PlaceOnFirstFreeSheet(placed)), 0);
            } else {
                MakePoster(std::move(copy));
            }
        }
    }
}

// Defined here because deleting the print record needs its full class, which the header only
// declares.
CJobLayout::~CJobLayout() {
    m_printRecord.reset();
    m_pending.clear();
    m_sheets.clear();
}

void CJobLayout::MakePoster(std::unique_ptr<CPlacedImg> placed) {
    const CSize tile = GetMaxTileSize(*placed, nullptr);
    const CSize size = placed->GetImageSize();
    const CSize margins = LeftTopMargins(*placed);
    // Size and margins are read before this point because the image is moved into PlaceTiles
    // below.
    auto grid = std::make_unique<CTileGrid>(size.cx, size.cy, tile.cx, tile.cy);
    PlaceTiles(std::move(placed), std::move(grid), margins);
}

void CJobLayout::Pend(CPlacedImg* placed) {
    // A second entry for the same image would delete it twice.
    for (const auto& p : m_pending)
        if (p.get() == placed)
            return;
    m_pending.emplace_back(placed);
}

std::unique_ptr<CPlacedImg> CJobLayout::Unpend(CPlacedImg* placed) {
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->get() == placed) {
            // The pointer is moved out before the erase, which would otherwise delete the image.
            std::unique_ptr<CPlacedImg> owned = std::move(*it);
            m_pending.erase(it);
            return owned;
        }
    }
    return nullptr;
}

int CJobLayout::PlaceImage(CPlacedImg* placed, CSheet* sheet, int force) {
    if (!sheet)
        sheet = m_current;
    if (!force) {
        // CanPlace is asked about the image enlarged by its supplements, IsAreaFree about the
        // image alone. With an image from 100 to 500 and a supplement reaching 20 to the left, the
        // first test starts at 80.
        const CRect extent = placed->GetSupplementExtent();
        CRect r = placed->GetImageRect();
        r.left -= extent.left;
        r.top -= extent.top;
        r.right += extent.right;
        r.bottom += extent.bottom;
        if (!sheet->CanPlace(r) || !sheet->IsAreaFree(placed->GetImageRect())) {
            Pend(placed);
            m_lastPlaced = nullptr;
            return 0;
        }
    }
    // A pending image leaves the list without being deleted, because the sheet takes it over in
    // the next step. For an image that was not pending this releases null.
    Unpend(placed).release();
    m_lastPlaced = sheet->InsertSorted(placed, CPlacedImg::BeforeByOuter);
    m_current = sheet;
    return 1;
}

// Only a newly added sheet becomes current here; a hit on an existing sheet leaves the current one
// alone until PlaceImage. The result on the new sheet is not looked at, as PlaceImage checks the
// position again.
int CJobLayout::PlaceOnFirstFreeSheet(CPlacedImg* placed) {
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i]->PlaceLowest(placed))
            return int(i);
    const int index = AddSheet();
    m_current->PlaceLowest(placed);
    return index;
}

int CJobLayout::AddSheet() {
    // The sheets are held by pointer, so a CSheet* stays valid when the vector grows. Iterators do
    // not, so no sheet may be added inside a loop over m_sheets.
    m_sheets.push_back(std::make_unique<CSheet>(m_resolution, m_sheetWidth, m_sheetHeight));
    m_current = m_sheets.back().get();
    return int(m_sheets.size()) - 1;
}

void CJobLayout::PlaceTile(CTileGroup* group, const CTile& t, CSize margins) {
    auto* tile = new CPlacedImg(group, CRect(t.left, t.top, t.right, t.bottom), t.m_index, nullptr);
    const int32_t cut = m_marks.cutDistance;
    // Only sides on the poster's outer edge get the cut distance. With a distance of 30 the top
    // left tile of a larger poster gets 30, 30, 0, 0, and a poster of one tile gets 30 on all
    // sides.
    const CRect sides((t.m_edges & CTile::FIRST_COLUMN) ? cut : 0, (t.m_edges & CTile::FIRST_ROW) ? cut : 0,
                      (t.m_edges & CTile::LAST_COLUMN) ? cut : 0, (t.m_edges & CTile::LAST_ROW) ? cut : 0);
    tile->CreateSupplements(m_marks, &sides);
    if (t.IsTurned())
        tile->SetRotation(TurnedRotation(*group->GetSource()));
    tile->SetMargins(margins);
    if (!m_current->PlaceWithMarginFallback(tile, m_marks.marginX, m_marks.marginY) && !m_current->IsEmpty()) {
        // Only a sheet with images on it can leave no room; a tile too large for an empty sheet
        // stays pending without adding sheets.
        AddSheet();
        // The second try starts from the requested margins again, whatever the first one left on
        // the tile.
        tile->SetMargins(margins);
        m_current->PlaceWithMarginFallback(tile, m_marks.marginX, m_marks.marginY);
    }
    PlaceImage(tile, m_current, 0);
}

CTileGroup* CJobLayout::PlaceTiles(std::unique_ptr<CPlacedImg> source, std::unique_ptr<CTileGrid> grid,
                                   CSize margins) {
    // Kept because the group owns the grid after the next step.
    CTileGrid* tiles = grid.get();
    auto* group = new CTileGroup(std::move(source), std::move(grid));
    // Held while the tiles are made, so that a tile deleted on the way cannot free the group.
    group->AddRef();
    for (int i = 0; i < tiles->GetTileCount(); ++i) {
        const CTile& t = *tiles->GetTile(i);
        if (!t.IsExcluded())
            PlaceTile(group, t, margins);
    }
    // The count reaches 0 when no tile joined, for example when all grid tiles are excluded; the
    // caller then gets null.
    if (group->Release() == 0) {
        delete group;
        return nullptr;
    }
    return group;
}

int CJobLayout::ReplaceTileGroup(CTileGroup* group) {
    auto* copy = new CTileGroup(*group);
    copy->AddRef();
    int result = 1;
    // The loop walks the old group while the new tiles join the copy, so it never meets its own
    // tiles.
    CTileGroupIterator it(group);
    while (CPlacedImg* old = it.Next()) {
        const CTile* t = copy->GetGrid() ? copy->GetGrid()->GetTile(old->GetTileIndex()) : nullptr;
        // One tile that is not in the grid only marks the result; the others are still placed.
        if (old->GetTileIndex() < 0 || !t) {
            result = 0;
            continue;
        }
        auto* tile =
            new CPlacedImg(copy, CRect(t->left, t->top, t->right, t->bottom), t->m_index, old->GetSupplements());
        if (t->IsTurned() && copy->GetSource())
            tile->SetRotation(TurnedRotation(*copy->GetSource()));
        const CRect m = old->GetMargins();
        tile->SetMargins(m.left, m.top, m.right, m.bottom);
        PlaceImage(tile, GetSheet(PlaceOnFirstFreeSheet(tile)), 0);
    }
    if (copy->Release() == 0)
        delete copy;
    return result;
}

// Besides the margins, two cropped source pixels at output scale are taken off each axis. A sheet
// 1000 wide with margin 10 and an image of 400 pixels put out 1000 wide gives 1000 - ceil(2 * 2.5)
// - 20 = 975.
CSize CJobLayout::GetMaxTileSize(const CPlacedImg& placed, const CSize* minMargins) const {
    CSize cropped;
    if (placed.GetImage())
        placed.GetImage()->GetCroppedSize(&cropped);
    const CSize output = placed.GetImageSize();
    const double sx = ImageScale(output.cx, cropped.cx);
    const double sy = ImageScale(output.cy, cropped.cy);
    // INT32_MIN leaves the marks' margin as the larger value when no minimum is given. The sums
    // are made in 64 bits because doubling a margin could overflow 32.
    const int64_t mx = std::max<int64_t>(m_marks.marginX, minMargins ? minMargins->cx : INT32_MIN);
    const int64_t my = std::max<int64_t>(m_marks.marginY, minMargins ? minMargins->cy : INT32_MIN);
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int32_t cx = clamp32(int64_t(m_sheetWidth) - int64_t(std::ceil(2 * sx)) - 2 * mx);
    // A sheet height of 0 or less means no height limit, and the tile height 0 passes that on.
    const int32_t cy = m_sheetHeight <= 0 ? 0 : clamp32(int64_t(m_sheetHeight) - int64_t(std::ceil(2 * sy)) - 2 * my);
    return CSize(cx, cy);
}

void CJobLayout::DeleteContents() {
    m_pending.clear();
    for (const auto& sheet : m_sheets)
        sheet->DeleteAll();
    // The position pointed into a list that is now empty.
    m_lastPlaced = nullptr;
}

CLayoutRect CJobLayout::GetExtent() const {
    // The sheets are laid over one another, not added up: the result is the area that holds the
    // content of each of them.
    CLayoutRect extent = CLayoutRect::EmptyUnion();
    for (const auto& sheet : m_sheets)
        if (!sheet->IsEmpty())
            extent.Union(sheet->GetExtent());
    return extent;
}

int CJobLayout::SetSheetSize(CSize s) {
    const CLayoutRect extent = GetExtent();
    // A height of 0 or less sets no limit, so only the width is tested then.
    if (s.cx < extent.right || (s.cy > 0 && s.cy < extent.bottom))
        return 0;
    for (const auto& sheet : m_sheets)
        sheet->SetSize(s.cx, s.cy);
    m_sheetWidth = s.cx;
    m_sheetHeight = s.cy;
    return 1;
}

int CJobLayout::GetCurrentSheetIndex() const {
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == m_current)
            return int(i);
    return int(m_sheets.size()) - 1;
}

void CJobLayout::Scale(double f) {
    // The resolution grows with the lengths, so real sizes stay the same: a width of 1000 at
    // resolution 10 becomes 2000 at 20.
    m_resolution *= f;
    m_sheetWidth = ScaleTrunc(m_sheetWidth, f);
    m_sheetHeight = ScaleTrunc(m_sheetHeight, f);
    m_marks.Scale(f);
    const std::set<CTileGroup*> groups = TileGroupsOf(m_sheets);
    for (const auto& sheet : m_sheets)
        sheet->Scale(f);
    // Pending images keep the layout's scale too.
    for (const auto& p : m_pending)
        p->Scale(f);
    // Scaled once for each group; doing it for each tile would apply the factor many times.
    for (CTileGroup* group : groups)
        group->Scale(f);
}

void CJobLayout::SetModifiedFlag(int modified) {
    m_modified = modified;
    if (!modified)
        return;
    for (const auto& sheet : m_sheets) {
        sheet->SetCutPath(nullptr);
        sheet->SetCutPathBuilt(0);
    }
}

void CJobLayout::SetPrintRecord(std::unique_ptr<CJobPrintRec> record) { m_printRecord = std::move(record); }

int CJobLayout::Print(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies) {
    if (copies >= 1 && device->CanMakeCopies()) {
        device->SetCopies(copies);
        // The device repeats the sheets, so they are sent once, while the record still gets the
        // full number. For 5 copies this passes 1 and 5.
        return PrintCopies(device, importerManager, progress, 1, copies);
    }
    return PrintSheets(device, importerManager, progress, copies);
}

int CJobLayout::PrintSheets(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies) {
    return PrintCopies(device, importerManager, progress, copies, copies);
}

int CJobLayout::PrintCopies(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies,
                            int recordedCopies) {
    // Nothing to print counts as success and leaves the old print record in place.
    if (copies < 1)
        return 1;
    // Made before printing, so a print that fails or is aborted also leaves a new record.
    m_printRecord = std::make_unique<CJobPrintRec>(device, recordedCopies);
    SetModifiedFlag(1);
    IJobPrintLog* log = IJobPrintLog::GetPrintLog();
    if (log) {
        log->OpenPrintLog(IniFile.GetString(IniQvPrintLog));
        log->LogJobStart(*this);
    }
    const int result = PrintAllSheets(device, importerManager, progress, copies);
    if (log) {
        // The log is told whether the job failed, the reverse of the result.
        log->LogJobEnd(result == 0);
        log->ClosePrintLog();
    }
    return result;
}

int CJobLayout::PrintAllSheets(IJobDevice* device, CImpLibMgr* importerManager, CProgress* progress, int copies) {
    ISheetCutter* cutter = device->GetSheetCutter();
    const int mode = cutter ? device->GetCutMode() : 0;
    ISheetCutRun* cutRun = ISheetCutRun::GetCutRun();
    // The cutter is dereferenced only in the two cutting modes, and without a cutter the mode is
    // 0. In those modes a missing cut run counts as a failure and ends the print.
    const auto cut = [&](CSheet& sheet) { return cutRun && cutRun->CutSheet(sheet, *cutter, progress); };
    if (progress)
        progress->SetStep(1, copies);
    // Copies come out as whole sets: two copies of two sheets print as 1, 2, 1, 2.
    for (int k = 1; k <= copies; ++k) {
        if (progress)
            progress->SetStep(k, 0);
        for (const auto& sheet : m_sheets) {
            if (mode == IJobDevice::CUT_BEFORE_PRINT && !cut(*sheet))
                return 0;
            if (!sheet->PrintSheet(device, importerManager, progress, m_abortCallback, 0, 1))
                return 0;
            if (mode == IJobDevice::CUT_AFTER_PRINT && !cut(*sheet))
                return 0;
        }
    }
    return 1;
}

int CJobLayout::CutSheets(ISheetCutter* cutter, CProgress* progress) {
    ISheetCutRun* cutRun = ISheetCutRun::GetCutRun();
    if (!cutRun || !cutter)
        return 0;
    for (const auto& sheet : m_sheets)
        if (!cutRun->CutSheet(*sheet, *cutter, progress))
            return 0;
    return 1;
}
