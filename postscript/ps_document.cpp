/*
 * Turns a scanned document into pixel rectangles, raster names and a rip plan. The constructors
 * fill the scan result and call Layout, which moves the boxes to the origin, flips them so that y
 * grows downward and prepares one raster name and one reader slot per plate. SetScale and
 * SetRotation then derive the device rectangles afresh from those boxes, so calls do not
 * accumulate. A constructor that fails stores m_error and leaves the raster names empty, which the
 * ripping methods take as a document without layout.
 */
#include "postscript/ps_document.h"

#include <atomic>
#include <filesystem>

#include "colormgmt/app_settings.h"
#include "engine/raster_cache.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "postscript/dsc_scanner.h"

namespace {

constexpr int kDscLineLength = 2048;

// The counter is atomic because documents may be built on several threads, and two equal serials
// would give two documents the same temporary raster names. The first serial is 1.
unsigned NextSerial() {
    static std::atomic<unsigned> serial{0};
    return ++serial;
}

}  // namespace

CIniFile& CPsDocument::UserSettings() {
    CIniFile* user = GetAppSettings().GetIniFile();
    return user ? *user : IniFile;
}

CPsDocument::CPsDocument(const char* path, CRipRowConverter** converterSlot, double resolution, int noCache)
    : m_path(path ? path : ""), m_noCache(noCache), m_resolution(resolution), m_converterSlot(converterSlot),
      m_serial(NextSerial()) {
    // The first document that uses the cache opens it for all later ones. If it cannot be opened,
    // construction ends before the scan.
    if (!m_noCache) {
        CRasterCache& cache = GetRasterCache();
        if (!cache.IsOpen() && !cache.Open(nullptr)) {
            m_error = psErrCacheRefused;
            return;
        }
    }
    CDscScanner scanner(UserSettings().GetInt(IniRasterForceOpi), kDscLineLength);
    if (scanner.Scan(m_path.c_str(), m_info) != 0) {
        m_error = psErrScanFailed;
        return;
    }
    Layout(resolution);
}

// The copy draws its own serial, so its temporary rasters never overwrite those of the source.
// m_error starts at 0 again, and Layout sets it if the copied bounding box is empty.
CPsDocument::CPsDocument(const CPsDocument& source, CRipRowConverter** converterSlot)
    : m_info(source.m_info), m_path(source.m_path), m_noCache(source.m_noCache), m_resolution(source.m_resolution),
      m_converterSlot(converterSlot), m_serial(NextSerial()) {
    Layout(source.m_resolution);
}

// Closing also gives back the cache pins; without it the cached files would stay pinned after the
// document is gone.
CPsDocument::~CPsDocument() { CloseSeparationRasters(); }

// The reader slots are emptied but not removed, so m_rasters keeps matching m_rasterNames index by
// index. With the row count at 0, ReadSeparationRow touches no destination.
void CPsDocument::FreeRasters() {
    for (auto& raster : m_rasters) raster.reset();
    m_rasterWidth = m_rasterRows = 0;
    m_plateRow.clear();
    m_plateRow.shrink_to_fit();
    m_interleaved.clear();
    m_interleaved.shrink_to_fit();
}

// The four process slots exist even when such a plate is absent, so spot plates start at index 4.
// Two spot plates give 6 slots.
int CPsDocument::RasterSlotCount() const { return IsDcs() ? 4 + m_info.m_plates.GetSpotPlateCount() : 1; }

void CPsDocument::Layout(double resolution) {
    m_laidOut = 1;
    m_boundingBox = TurnedBox(m_info.m_boundingBox);
    // Written as a negated comparison so that a NaN size is refused as well as zero or negative
    // ones; m_resolution is later divided by this width.
    if (!(m_boundingBox.Width() > 0) || !(m_boundingBox.Height() > 0)) {
        m_error = psErrEmptyBox;
        return;
    }
    // Taken before the box moves, because the page box and the placements need the same shift. A
    // lower left corner at (10, 20) gives dx = -10 and dy = -20.
    const double dx = -m_boundingBox.left, dy = -m_boundingBox.bottom;
    m_boundingBox.Offset(dx, dy);
    m_pageBox = TurnedBox(m_info.m_pageBox);
    m_pageBox.Offset(dx, dy);
    m_pageBox.MirrorY(m_boundingBox);

    m_placements.clear();
    for (const COpiImage& image : m_info.m_opiImages) {
        CDblRect position = image.m_position;
        position.Offset(dx, dy);
        position.MirrorY(m_boundingBox);
        m_placements.push_back(std::make_unique<COpiPlacement>(image.m_fileName, position, image.m_width,
                                                               image.m_height, image.m_cropRect, image.m_rotation,
                                                               image.m_normalised));
    }

    const int slots = RasterSlotCount();
    const CRasterCache& cache = GetRasterCache();
    m_rasterNames.clear();
    for (int i = 0; i < slots; ++i) m_rasterNames.push_back(cache.GetTempRasterName(m_serial, i));
    // Readers and pins of an earlier layout are released before the slots are rebuilt.
    CloseSeparationRasters();
    m_rasters.clear();
    m_rasters.resize(slots);

    m_baseRect = m_boundingBox.ToDeviceRect(resolution, resolution);
    // The resolution is recomputed from whole pixels so that later rectangles agree with the base
    // rectangle. If 100.3 points come out 201 pixels wide, it becomes about 2.004 instead of the
    // requested 2.
    m_resolution = m_baseRect.Width() / m_boundingBox.Width();
    m_basePageRect = m_pageBox.ToDeviceRect(m_resolution, m_resolution);
    for (auto& placement : m_placements) placement->SetResolution(m_resolution);
    SetScale(1.0, 1.0);
}

CDblRect CPsDocument::TurnedBox(const CDblRect& box) const {
    // The double modulo brings negative and large angles into 0 to 359: -90 becomes 270 and 450
    // becomes 90. An angle that is no multiple of 90 leaves the box as it is.
    const int turn = m_info.IsPdf() ? ((m_info.m_rotation % 360) + 360) % 360 : 0;
    const CDblRect& frame = m_info.m_boundingBox;
    const double W = frame.Width(), H = frame.Height();
    // Relative to the frame's lower left corner, turned clockwise as the page is shown.
    const double x0 = box.left - frame.left, x1 = box.right - frame.left;
    const double y0 = box.bottom - frame.bottom, y1 = box.top - frame.bottom;
    CDblRect turned;
    switch (turn) {
    // In a frame 200 wide and 100 high, a box with x 10 to 50 and y 20 to 30 becomes x 20 to 30
    // and y 150 to 190.
    case 90: turned.Set(y0, W - x1, y1, W - x0); break;
    case 180: turned.Set(W - x1, H - y1, W - x0, H - y0); break;
    case 270: turned.Set(H - y1, x0, H - y0, x1); break;
    default: return box;
    }
    turned.Offset(frame.left, frame.bottom);
    return turned;
}

void CPsDocument::SetScale(double factorX, double factorY) {
    m_scaleX = m_resolution * factorX;
    m_scaleY = m_resolution * factorY;
    ComputeDeviceRects();
    ApplyRotation();
}

void CPsDocument::SetRotation(int degrees) {
    m_rotation = degrees;
    // ApplyRotation turns the rectangles in place, so they must first be rebuilt unturned;
    // otherwise a second call would add its angle to the first.
    ComputeDeviceRects();
    ApplyRotation();
}

void CPsDocument::ComputeDeviceRects() {
    m_pageDeviceRect = m_pageBox.ToDeviceRect(m_scaleX, m_scaleY);
    m_deviceRect = m_boundingBox.ToDeviceRect(m_scaleX, m_scaleY);
    for (auto& placement : m_placements) placement->m_deviceRect = placement->m_position.ToDeviceRect(m_scaleX, m_scaleY);
}

void CPsDocument::ApplyRotation() {
    if (m_rotation == 0) return;
    m_deviceRect.Rotate(m_rotation);
    int32_t dx = 0, dy = 0;
    // Width and height are read after the turn. The page and the placements get the same shift as
    // the document, which keeps their relative positions.
    if (m_rotation == 90 || m_rotation == 180) dx = m_deviceRect.Width();
    if (m_rotation == 180 || m_rotation == 270) dy = m_deviceRect.Height();
    m_deviceRect.Offset(dx, dy);
    for (auto& placement : m_placements) {
        placement->m_deviceRect.Rotate(m_rotation);
        placement->m_deviceRect.Offset(dx, dy);
    }
    m_pageDeviceRect.Rotate(m_rotation);
    m_pageDeviceRect.Offset(dx, dy);
}

int CPsDocument::GetSeparationMode() const {
    // Plates take precedence: the CMYK flag has no effect on a DCS document.
    if (IsDcs()) return psSepPlates;
    return m_cmyk ? psSepCmyk : psSepRgb;
}

int CPsDocument::GetChannelCount() const {
    switch (GetSeparationMode()) {
    case psSepCmyk: return 4;
    case psSepPlates: return 4 + m_info.m_plates.GetSpotPlateCount();
    default: return 3;
    }
}

void CPsDocument::GetRipPlan(int& perPlate, int& runs, int& deviceMode) const {
    const int mode = GetSeparationMode();
    perPlate = mode == psSepPlates ? 1 : 0;
    // The count includes process plates that may be absent, so whoever loops over the runs has to
    // skip indices for which GetPlate returns null.
    runs = mode == psSepPlates ? GetChannelCount() : 1;
    deviceMode = mode == psSepPlates ? 2 : mode == psSepCmyk ? 1 : 0;
}

CString CPsDocument::GetPsRenderFolder() {
    return BuildFileName(GetAppSettings().GetProfileBasePath().c_str(), "PsRender");
}

CString CPsDocument::GetRenderFileArg() const {
    if (!IniFile.GetInt(IniMordaxSendRender) || m_info.IsPdf()) return CString();
    const CString printer = UserSettings().GetString(IniCpPrinter);
    if (printer.IsEmpty()) return CString();
    const CString name = SplitPathNoExtName(printer.c_str()) + ".ps";
    const CString file = BuildFileName(GetPsRenderFolder().c_str(), name.c_str());
    // The error code overload makes an unreadable path count as no render file instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file.c_str(), ec)) return CString();
    return CString("-f") + file;
}
