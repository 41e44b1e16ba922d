// Row reading of a CPsDocument: the composite raster straight through the owner's converter, or the
// plate rasters of a DCS document interleaved into one multi-channel row first.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/raster_cache.h"
#include "postscript/ps_document.h"

// The caller must pass an index inside both m_rasters and m_rasterNames. A reader that opened
// badly stays in its slot until CloseSeparationRasters removes it.
int CPsDocument::OpenReader(int plate, CRipRowConverter** converterSlot, int outputPixelSize) {
    std::unique_ptr<CRipRasterFile>& reader = m_rasters[size_t(plate)];
    try {
        reader = std::make_unique<CRipRasterFile>(m_rasterNames[size_t(plate)].c_str(), converterSlot, outputPixelSize);
    } catch (const std::bad_alloc&) {
        m_error = psErrNoMemory;
        return 0;
    }
    const int32_t status = reader->GetStatus();
    if (status == CRipRasterFile::statusReady) return 1;
    m_error = status == CRipRasterFile::statusNoMemory ? psErrNoMemory : psErrRasterFile;
    return 0;
}

int CPsDocument::OpenSeparationRasters(int outputPixelSize) {
    if (!EnsureRasters()) return 0;
    CloseSeparationRasters();
    int perPlate = 0, runs = 0, deviceMode = 0;
    GetRipPlan(perPlate, runs, deviceMode);
    // Keeps each index passed to OpenReader inside m_rasters.
    runs = std::min(runs, int(m_rasters.size()));

    bool opened = true;
    if (perPlate) {
        // Plates are read raw, with no converter and one byte per pixel, because conversion needs
        // all channels of a pixel together and happens in ReadPlateRows.
        for (int i = 0; i < runs && opened; ++i)
            if (m_info.m_plates.GetPlate(i)) opened = OpenReader(i, nullptr, 1);
    } else if (runs > 0) {
        opened = OpenReader(0, m_converterSlot, outputPixelSize);
    } else {
        m_error = psErrRasterFile;
        opened = false;
    }
    if (!opened) {
        CloseSeparationRasters();
        return 0;
    }

    // The first open reader gives the size for all, since RipPlates asks for the same width and
    // height for each plate.
    for (const auto& reader : m_rasters) {
        if (!reader) continue;
        m_rasterWidth = int(reader->GetSize().cx);
        m_rasterRows = int(reader->GetSize().cy);
        break;
    }
    if (perPlate) {
        try {
            // One row of a single plate and one row of all channels: 1000 pixels and 6 channels
            // take 1000 and 6000 bytes.
            m_plateRow.assign(size_t(m_rasterWidth), 0);
            m_interleaved.assign(size_t(m_rasterWidth) * size_t(GetChannelCount()), 0);
        } catch (const std::bad_alloc&) {
            m_error = psErrNoMemory;
            CloseSeparationRasters();
            return 0;
        }
    }
    // Pinning comes last, when no step can fail the opening any more. The pins keep the cache from
    // evicting files that are being read.
    if (!m_noCache) {
        for (size_t i = 0; i < m_rasters.size(); ++i) {
            if (!m_rasters[i]) continue;
            GetRasterCache().Pin(m_rasterNames[i].c_str());
            m_pinned.push_back(m_rasterNames[i]);
        }
    }
    return 1;
}

void CPsDocument::UnpinRasters() {
    // Uses the names stored when pinning, because a later cache lookup may have changed
    // m_rasterNames.
    for (const CString& name : m_pinned) GetRasterCache().Unpin(name.c_str());
    m_pinned.clear();
}

// May be called with nothing open, as the destructor and the failure paths do.
void CPsDocument::CloseSeparationRasters() {
    UnpinRasters();
    FreeRasters();
}

int CPsDocument::ReadSeparationRow(int row, BYTE* destination, int count, int first) {
    // A row outside the raster counts as success, so an output slightly taller than the raster
    // does not end in an error.
    if (row < 0 || row >= m_rasterRows || count <= 0) return 1;
    // The raster was rendered at 0 or 90 degrees; 180 and 270 read it backwards.
    const BOOL mirrored = m_rotation == 180 || m_rotation == 270;
    // With 500 rows, output row 0 comes from raster row 499.
    const int rasterRow = mirrored ? m_rasterRows - 1 - row : row;
    int ok = 0;
    if (!IsDcs()) {
        CRipRasterFile* reader = m_rasters.empty() ? nullptr : m_rasters[0].get();
        // The last column is inclusive: first 10 and count 5 read columns 10 to 14.
        ok = reader && reader->ReadRow(destination, rasterRow, first, first + count - 1, mirrored);
    } else {
        ok = ReadPlateRows(rasterRow, destination, count, first, mirrored);
    }
    if (!ok) m_error = psErrRasterFile;
    return ok;
}

int CPsDocument::ReadPlateRows(int rasterRow, BYTE* destination, int count, int first, BOOL mirrored) {
    const size_t channels = size_t(GetChannelCount());
    // The owner's count comes from the rounded device rectangle and may pass the truncated raster
    // width: only columns inside the raster are decoded, the rest stay 0.
    const int decoded = std::clamp(m_rasterWidth - std::max(first, 0), 0, count);
    // The buffer was sized for the raster width, and count may be larger. With a raster of 99
    // columns and a count of 100 from column 0, 99 columns are decoded and the last pixel stays 0.
    if (m_interleaved.size() < size_t(count) * channels) m_interleaved.resize(size_t(count) * channels);
    std::fill_n(m_interleaved.begin(), size_t(count) * channels, BYTE(0));

    int ok = 1;
    // The slot index is also the channel index, so an absent plate leaves its channel at 0 and the
    // later ones do not move up.
    for (size_t i = 0; i < m_rasters.size() && i < channels && ok; ++i) {
        CRipRasterFile* reader = m_rasters[i].get();
        if (!reader || decoded == 0) continue;
        BYTE* plate = m_plateRow.data();
        std::fill_n(plate, decoded, BYTE(0));
        ok = reader->ReadRow(plate, rasterRow, first, first + decoded - 1, mirrored);
        if (!ok) break;
        BYTE* channel = m_interleaved.data() + i;
        // Each plate writes every channels-th byte. With 6 channels, pixel 3 of plate 2 lands at
        // byte 3 * 6 + 2 = 20.
        for (int j = 0; j < decoded; ++j) channel[size_t(j) * channels] = plate[j];
    }
    // Looked up for each row, so the owner may exchange the converter between rows. Without one
    // the destination receives the interleaved bytes and needs room for count times channels of
    // them.
    CRipRowConverter* converter = m_converterSlot ? *m_converterSlot : nullptr;
    if (converter)
        converter->Convert(m_interleaved.data(), destination, count);
    else
        std::memcpy(destination, m_interleaved.data(), size_t(count) * channels);
    return ok;
}
