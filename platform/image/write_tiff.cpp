/*
 * Writes 8-bit interleaved pixel rows to a TIFF through libtiff, holding one row in memory. Open
 * checks the arguments and the disk space, creates the file and sets the tags. Each lpRow call
 * then writes the row filled before it and lends the same buffer again, and Close writes the last
 * one. m_written and m_pending together tell which row may come next. Once an error is in m_error,
 * lpRow hands out nothing and Close only releases the file.
 */
#include "platform/image/write_tiff.h"

#include "platform/base/paths.h"
#include "platform/base/progress.h"
#include "platform/base/system_info.h"

#include <tiffio.h>

#include <filesystem>
#include <limits>
#include <new>

namespace {

// Classic TIFF has 32-bit offsets. The constructor takes kHeadroom off this limit because the
// threshold is compared with the pixel bytes alone.
constexpr std::uint64_t kClassicLimit = 0xFFFFFFFFull;
constexpr std::uint64_t kHeadroom = 1u << 20;  // tags, strip tables and the like


bool FreeSpaceOfFolder(const char* path, std::uint64_t& kilobytes) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path; the file then goes to the current folder, so that one
    // is probed.
    if (folder.empty()) folder = ".";
    return GetPathFreeSpaceKB(folder.string().c_str(), kilobytes);
}

}  // namespace

CWriteTiff::CWriteTiff(int width, int height)
    : m_width(width), m_height(height), m_freeSpace(FreeSpaceOfFolder), m_bigThreshold(kClassicLimit - kHeadroom) {}

CWriteTiff::~CWriteTiff() {
    // Reached with an open file only when Close was not called; the row still in the buffer is not
    // written then.
    if (m_tiff) TIFFClose(m_tiff);
}

bool CWriteTiff::Fail(int code) {
    // The first code stays, so that later failures do not hide the cause.
    if (!m_error) m_error = code;
    return false;
}

int CWriteTiff::Open(int samples, int interpretation, const char* fileName, double xResolution, double yResolution) {
    if (m_tiff || m_width <= 0 || m_height <= 0 || samples < 1 || samples > 32 || !fileName || !*fileName)
        return Fail(WRITETIFF_ERR_USAGE);
    const bool oneInk = interpretation >= 2 && interpretation <= 5;
    if ((interpretation == 0 && samples != 3) || (interpretation == 1 && samples != 4) || (oneInk && samples != 1) ||
        (interpretation == 6 && samples != 3) || interpretation < 0 || interpretation > 7)
        return Fail(WRITETIFF_ERR_USAGE);
    const std::uint64_t rowBytes = std::uint64_t(m_width) * std::uint64_t(samples);
    const std::uint64_t dataBytes = rowBytes * std::uint64_t(m_height);
    std::uint64_t freeKB = 0;
    // A probe that cannot tell the free space does not stop the file. Otherwise 1000 x 1000 x 3
    // samples need (3000000 + 1048576) / 1024 + 1 = 3954 KB, the 1 making up for the division
    // rounding down.
    if (m_freeSpace && m_freeSpace(fileName, freeKB) && freeKB < (dataBytes + kHeadroom) / 1024 + 1)
        return Fail(WRITETIFF_ERR_DISKFULL);
    if (rowBytes > std::numeric_limits<tmsize_t>::max() / 2) return Fail(WRITETIFF_ERR_USAGE);
    try {
        m_row.assign(size_t(rowBytes), 0);
    } catch (const std::bad_alloc&) {
        return Fail(WRITETIFF_ERR_MEMORY);
    }
    m_bigTiff = dataBytes > m_bigThreshold;
    m_tiff = TIFFOpen(fileName, m_bigTiff ? "w8" : "w");
    if (!m_tiff) return Fail(WRITETIFF_ERR_OPEN);
    m_samples = samples;
    TIFF* t = m_tiff;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(m_width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(m_height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    switch (interpretation) {
    case 0: TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); break;
    case 1:
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        break;
    // ICCLAB stores a and b with an offset of 128, as the caller delivers them.
    case 6: TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_ICCLAB); break;
    case 7:
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(t, TIFFTAG_INKSET, INKSET_MULTIINK);
        TIFFSetField(t, TIFFTAG_NUMBEROFINKS, samples);
        break;
    // Zero is white here, which matches ink amounts where 0 is paper. The tags do not record which
    // of the four inks it is.
    default: TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE); break;  // one ink
    }
    if (xResolution > 0 && yResolution > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(xResolution));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(yResolution));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // Strips of about 64 KB.
    const std::uint64_t rowsPerStrip = std::max<std::uint64_t>(1, (64u << 10) / std::max<std::uint64_t>(rowBytes, 1));
    // Rows of 3000 bytes give 21 rows per strip; a row above 64 KB gets a strip of its own.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(std::min<std::uint64_t>(rowsPerStrip, std::uint64_t(m_height))));
    m_pending = -1;
    m_written = 0;
    return 1;
}

bool CWriteTiff::FlushPending() {
    if (m_pending < 0) return true;
    if (TIFFWriteScanline(m_tiff, m_row.data(), std::uint32_t(m_pending), 0) != 1) return Fail(WRITETIFF_ERR_WRITE);
    ++m_written;
    m_pending = -1;
    if (m_progress) {
        const PRGAMOUNT total{m_height, 0}, done{m_written, 0};
        // The total is announced once, after the first row. A notifier that answers false stops
        // the writer, though the row just reported is already written.
        if (m_written == 1) m_progress->MemberNotify(this, CProgress::idTotal, total);
        if (!m_progress->MemberNotify(this, CProgress::idDone, done)) return Fail(WRITETIFF_ERR_CANCEL);
    }
    return true;
}

BYTE* CWriteTiff::lpRow(int row) {
    if (!m_tiff || m_error) return nullptr;
    // With rows 0 to 2 written and row 3 in the buffer, m_written is 3 and only row 4 is accepted.
    if (row != m_written + (m_pending >= 0 ? 1 : 0) || row >= m_height) {
        Fail(WRITETIFF_ERR_USAGE);
        return nullptr;
    }
    if (!FlushPending()) return nullptr;
    m_pending = row;
    // The buffer is not cleared between rows and still holds the previous one, so the caller must
    // fill all of it.
    return m_row.data();
}

int CWriteTiff::Close() {
    if (!m_tiff) return Fail(WRITETIFF_ERR_USAGE);
    if (!m_error) FlushPending();
    // Fewer rows than the height is an error, even if each write succeeded.
    if (!m_error && m_written != m_height) Fail(WRITETIFF_ERR_USAGE);
    // TIFFFlush reports a failed write of the directory; TIFFClose cannot.
    if (!m_error && TIFFFlush(m_tiff) != 1) Fail(WRITETIFF_ERR_WRITE);
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    m_row.clear();
    m_row.shrink_to_fit();
    return m_error ? 0 : 1;
}
