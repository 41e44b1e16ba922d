// Ripping of a CPsDocument: one interpreter run per plate (or one composite run) into the raster
// files of the raster cache, with the cache consulted first.
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/raster_cache.h"
#include "output/print_log.h"
#include "postscript/eps_rip.h"
#include "postscript/ps_document.h"

namespace {

// Points times pixels per point, truncated toward zero, kept inside the 32-bit range.
int TruncatedPixels(double points, double scale) {
    // 100.3 points at a scale of 2 give 200 pixels, not 201. Zero, negative and NaN products give
    // 0, and large ones are capped because converting an out-of-range double to int is undefined.
    const double pixels = std::trunc(points * scale);
    if (!(pixels > 0)) return 0;
    return pixels >= double(INT_MAX) ? INT_MAX : int(pixels);
}

// These results do not depend on the plate: the user cancelled or the interpreter cannot be used,
// so trying the next plate would be pointless.
bool StopsEveryPlate(int result) {
    return result == CGsRunner::gsCancelled || result == CGsDll::gsLoadFailed || result == CGsDll::gsMissingEntry ||
           result == CGsDll::gsWrongRevision;
}

}  // namespace

int CPsDocument::MapRipResult(int result) {
    switch (result) {
    case CGsRunner::gsCancelled: return psErrRipFailed;
    case CGsDll::gsLoadFailed:
    case CGsDll::gsMissingEntry:
    case CGsDll::gsWrongRevision: return psErrNoInterpreter;
    case CEpsRip::ripEmptyPageBox: return psErrEmptyBox;
    // Results without a case of their own are split by sign: negative ones are reported as
    // interpreter errors, the others as a failed rip.
    default: return result >= 0 ? psErrRipFailed : psErrInterpreter;
    }
}

void CPsDocument::GetRunDeviceSize(int& width, int& height) const {
    const CDblRect box = TurnedBox(m_info.m_pageBox);
    // A quarter turn swaps the sides, but each side keeps its own scale. A box of 100 by 200
    // points at scales 2 and 3 gives 200 by 600 upright and 600 by 200 turned.
    const bool turned = m_rotation == 90 || m_rotation == 270;
    width = turned ? TruncatedPixels(box.Height(), m_scaleY) : TruncatedPixels(box.Width(), m_scaleX);
    height = turned ? TruncatedPixels(box.Width(), m_scaleX) : TruncatedPixels(box.Height(), m_scaleY);
}

// A document that failed its scan or layout has no raster slots and keeps its error.
int CPsDocument::NotLaidOut() {
    // An error already set by the scan or layout is more precise and is kept.
    if (m_error == 0) m_error = psErrRipFailed;
    return 0;
}

CString* CPsDocument::RasterSlot(int plate) {
    // The pointer goes into m_rasterNames and is invalid once Layout rebuilds that vector.
    return plate >= 0 && size_t(plate) < m_rasterNames.size() ? &m_rasterNames[size_t(plate)] : nullptr;
}

// Must yield the same key that RipPlates uses when it adds a raster, or EnsureRasters would never
// find it. Composite documents have an empty key.
CString CPsDocument::PlateKey(int plate) const {
    if (!IsDcs()) return CString();
    const CPlateEntry* entry = m_info.m_plates.GetPlate(plate);
    return entry ? entry->m_name : CString();
}

int CPsDocument::FindCachedRaster(int plate, int deviceMode, const CString& plateKey) {
    CString* slot = RasterSlot(plate);
    if (!slot) return 0;
    // The slot is passed for the cache to write to, so the file name of a plate can change with
    // every lookup.
    return GetRasterCache().Find(m_path.c_str(), m_scaleX, m_scaleY, m_rotation, deviceMode, plateKey.c_str(), *slot);
}

void CPsDocument::DeleteRasterFile(int plate) {
    const CString* slot = RasterSlot(plate);
    if (!slot || slot->IsEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove(slot->c_str(), ignored);
}

int CPsDocument::RipPlates() {
    if (m_rasterNames.empty()) return NotLaidOut();
    int perPlate = 0, runs = 0, deviceMode = 0;
    GetRipPlan(perPlate, runs, deviceMode);
    int width = 0, height = 0;
    GetRunDeviceSize(width, height);
    const CString renderFile = GetRenderFileArg();
    const CDblRect pageBox = TurnedBox(m_info.m_pageBox);

    int overall = 1;
    for (int i = 0; i < runs; ++i) {
        CString* slot = RasterSlot(i);
        if (!slot) break;
        CString source = m_path;
        const CPlateEntry* plate = nullptr;
        if (perPlate) {
            plate = m_info.m_plates.GetPlate(i);
            // A process plate the document lacks is skipped without counting as a failure.
            if (!plate) continue;
            // Empty when the plate names a file outside the document's folder.
            source = plate->GetFilePath(m_path);
        }
        const CString key = plate ? plate->m_name : CString();
        // Checked per plate so that a partly cached document rips just what is missing. It has to
        // come before SetOutputFile, since a miss puts a new name into the slot.
        if (!m_noCache && FindCachedRaster(i, deviceMode, key)) continue;

        CEpsRip rip(&m_info);
        rip.SetMode(deviceMode);
        rip.SetOutputFile(slot->c_str());
        rip.SetProgress(m_progress);
        rip.SetUserSettings(&UserSettings());
        // A length of 0 means that the plate is not a byte range, and the source file is ripped
        // whole.
        if (plate && plate->m_length != 0) rip.SetSection(plate->m_offset, plate->m_length);
        // This result stands when the source is empty, so such a plate is reported as failed
        // without starting the interpreter.
        int result = CGsRunner::gsFileNotOpened;
        if (!source.IsEmpty()) {
            PrintLog.LogRipStart(m_path.c_str());
            result = rip.Run(source.c_str(), pageBox, width, height, m_rotation, renderFile.c_str());
            PrintLog.LogRipEnd();
        }

        if (result == 0) {
            // A raster enters the cache only after a successful run; a failed one is deleted
            // below, so the cache never lists a partial file.
            if (!m_noCache)
                GetRasterCache().Add(m_path.c_str(), m_scaleX, m_scaleY, m_rotation, deviceMode, key.c_str(),
                                     slot->c_str());
            // Clears an older error only while no plate has failed. If plate 0 succeeds, plate 1
            // fails and plate 2 succeeds, the error of plate 1 remains and the result is 0.
            if (overall) m_error = 0;
            continue;
        }
        // The first plate's failure is the one reported.
        if (overall) m_error = MapRipResult(result);
        overall = 0;
        DeleteRasterFile(i);
        if (StopsEveryPlate(result)) break;
    }
    return overall;
}

int CPsDocument::EnsureRasters() {
    if (m_rasterNames.empty()) return NotLaidOut();
    int perPlate = 0, runs = 0, deviceMode = 0;
    GetRipPlan(perPlate, runs, deviceMode);
    int allPresent = 1;
    for (int i = 0; i < runs && RasterSlot(i); ++i) {
        // Without the cache nothing tells whether an existing file fits the current scale and
        // rotation, so each one is deleted and ripped again.
        if (m_noCache) {
            DeleteRasterFile(i);
            allPresent = 0;
            continue;
        }
        if (perPlate && !m_info.m_plates.GetPlate(i)) continue;
        if (!FindCachedRaster(i, deviceMode, PlateKey(i))) allPresent = 0;
    }
    return allPresent ? 1 : RipPlates();
}
