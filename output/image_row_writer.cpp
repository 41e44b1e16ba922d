/*
 * Takes the rows of one image from pixels to dithered output. Begin sets up the dither and then
 * the converter, PushRow mirrors and sharpens a row and hands it to the subclass's WriteRow, and
 * End writes what the sharpening still holds. WriteRow fills the dither's planes through the
 * converter, then runs the dither for that row.
 */
#include "output/image_row_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "colormgmt/perf_test_level.h"
#include "output/dither_lib.h"
#include "output/ink_converter.h"
#include "output/jet_device.h"
#include "platform/base/progress.h"

namespace {

// Only whole blocks of 16 rows count: width 1600 and 40 rows give 2 blocks, 3200 >> 4 = 200, times
// 3 = 600.
std::int64_t ProgressAmount(int width, int rows) {
    return 3 * ((static_cast<std::int64_t>(width) * (rows / 16)) >> 4);
}

}  // namespace

CImageRowWriter::CImageRowWriter(CJetDevice* device, int left, int width, int height, int bytesPerPixel)
    : m_device(device), m_sharpen(width, bytesPerPixel), m_left(left), m_width(std::max(width, 0)),
      m_imageWidth(std::max(width, 0)), m_height(height), m_bytesPerPixel(std::max(bytesPerPixel, 1)),
      m_inkCount(device->GetLogicalInkCount()) {
    m_planes.assign(static_cast<size_t>(std::max(m_inkCount, 0)), nullptr);
}

CImageRowWriter::~CImageRowWriter() = default;

void CImageRowWriter::SetProgress(CProgress* progress) {
    m_progress = progress;
    if (m_progress) m_progress->MemberNotify(this, CProgress::idTotal, PRGAMOUNT{ProgressAmount(m_width, m_height), 0});
}

int CImageRowWriter::Begin() {
    m_begun = 1;
    m_error = 0;
    m_mirrorBuffer.clear();
    m_dither.reset();
    m_rowsPushed = 0;
    // An earlier Begin may have narrowed m_width to the dither's width.
    m_width = m_imageWidth;
    if (m_device->GetMirror()) {
        try {
            m_mirrorBuffer.assign(static_cast<size_t>(m_bytesPerPixel) * m_imageWidth, 0);
        } catch (const std::bad_alloc&) {
            m_error = DITHER_ERROR_INIT;
            return 0;
        }
    }
    if (m_device->GetSharpen()) m_sharpen.Init(1);
    CDitherLib* library = m_device->GetDitherLib();
    m_dither = std::make_unique<CDitherInstance>(library, m_inkCount, m_left, m_width);
    std::int32_t width = m_width;
    m_dither->GetInfo(DITHER_INFO_WIDTH, 0, reinterpret_cast<std::intptr_t>(&width));
    // The converter reads at most the image's own pixels.
    m_width = std::clamp<int>(width, 0, m_imageWidth);
    // Created only now, since it needs the width the dither settled on.
    m_converter = m_device->CreateConverter(m_width);
    m_rowsNotWritten = 0;
    if (library->GetError() || !m_dither->IsCreated()) {
        // Taken as the device's code, so the print run reports why it stops.
        m_error = JET_ERROR_DRIVER;
        return 0;
    }
    return 1;
}

int CImageRowWriter::PushRow(const std::uint8_t* row, int outputRow) {
    ++m_rowsPushed;
    m_lastOutputRow = outputRow;
    int go = 1;
    if (m_progress &&
        !m_progress->MemberNotify(this, CProgress::idDone, PRGAMOUNT{ProgressAmount(m_width, m_rowsPushed), 0}))
        go = 0;
    if (GetPerfTestLevel() >= 3) return 1;
    // Whole pixels change place while their bytes keep their order: of 3 pixels, pixel 0 goes to
    // 2. The full image width is mirrored, so a narrower dither gets the image's right-hand end.
    if (!m_mirrorBuffer.empty() && row) {
        const int bpp = m_bytesPerPixel;
        for (int i = 0; i < m_imageWidth; ++i)
            std::memcpy(&m_mirrorBuffer[static_cast<size_t>(m_imageWidth - 1 - i) * bpp], row + static_cast<size_t>(i) * bpp,
                        bpp);
        row = m_mirrorBuffer.data();
    }
    const std::uint8_t* out = m_sharpen.PushRow(row);
    if (out && go) {
        // If the filter holds one row back, pushing row 10 gives nothing and row 11 gives the data
        // of row 10, written at 11 - 1. This needs output rows that rise by one.
        int result = WriteRow(outputRow - m_rowsNotWritten, out);
        if (!result) m_error = m_device->TakeError();
        return result;
    }
    ++m_rowsNotWritten;
    return go;
}

void CImageRowWriter::End() {
    if (!m_begun) return;
    m_begun = 0;
    if (m_error == 0 && !m_device->GetAbortFlag()) {
        // In the same example 11 - 1 + 1 = 11 is the first row still held. Null input drains the
        // filter until it returns null itself.
        int index = m_lastOutputRow - m_rowsNotWritten + 1;
        while (const std::uint8_t* row = m_sharpen.PushRow(nullptr)) {
            if (GetPerfTestLevel() < 3) WriteRow(index, row);
            ++index;
        }
    }
    if (m_dither) m_dither->Destroy();
    m_dither.reset();
    m_converter.reset();
    FreeMirrorBuffer();
}

void CImageRowWriter::FetchPlanes() {
    // Fetched anew for each row, because Convert moves these pointers past the pixels it wrote.
    for (int k = 0; k < m_inkCount; ++k) m_planes[k] = m_dither->GetContoneBuffer(k);
}

int CImageRowWriter::DitherRow(int outputRow) {
    // Row returns nothing, so a failure is read from the device's abort flag and error. From level
    // 2 on the dither is skipped, though the inks are still converted.
    if (GetPerfTestLevel() < 2) m_dither->Row(outputRow);
    if (m_device->GetAbortFlag()) return 0;
    if (m_device->GetError()) return 0;
    return 1;
}

int CInkRowWriter::WriteRow(int outputRow, const std::uint8_t* row) {
    if (!m_dither || !m_converter) return 0;
    FetchPlanes();
    for (std::uint16_t* plane : m_planes)
        if (!plane) return 0;
    m_converter->Convert(row, m_planes.data(), m_width);
    return DitherRow(outputRow);
}

int CSingleInkRowWriter::WriteRow(int outputRow, const std::uint8_t* row) {
    if (!m_dither || !m_converter) return 0;
    // The planes of the other inks are needed too: a converter chain writes them all.
    FetchPlanes();
    for (std::uint16_t* plane : m_planes)
        if (!plane) return 0;
    m_converter->ConvertInk(m_ink, row, m_planes.data(), m_width);
    return DitherRow(outputRow);
}
