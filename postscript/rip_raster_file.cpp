// KRST raster reader: header checks, row records followed by links, and the two row decoders.
#include "postscript/rip_raster_file.h"

#include "platform/base/atomic_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

constexpr int kRecordSize = 8;
// Run lengths come from one byte, so the largest run is 255 items of 4 bytes, 1020 bytes.
constexpr int kItemBufferSize = 1024;
// Holds the longest run, 255 pixels, after conversion to the output size.
constexpr int kRunBufferPixels = 256;

// Little-endian, put together byte by byte, so neither the host's byte order nor the alignment of
// p matters: 20 04 00 00 gives 0x420.
uint32_t LoadU32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t LoadU16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// The raster columns that land in the destination, and where each lands.
struct CRipRasterFile::Window {
    int64_t first = 0;
    int64_t width = 0;
    bool mirrored = false;
    int64_t lo = 0;  // raster columns lo .. hi are written
    int64_t hi = -1;

    // Turns the requested columns into raster columns. With width 100, first 10 and last 19, the
    // plain window is 10 .. 19 and the mirrored one 80 .. 89. An empty request keeps hi at -1, so
    // no run overlaps it.
    Window(int64_t width_, int first_, int last, bool mirrored_) : first(first_), width(width_), mirrored(mirrored_) {
        if (last < first_) return;
        if (mirrored) {
            lo = width - 1 - last;
            hi = width - 1 - first;
        } else {
            lo = first;
            hi = last;
        }
        // Only the written range is clamped; first stays as asked, so the remaining columns keep
        // their positions. With first -5, column 0 still lands at position 5.
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, width - 1);
    }

    // The part [a, b) of the run [column, column + count) that the window holds; false when none.
    bool Overlap(int64_t column, int count, int64_t& a, int64_t& b) const {
        a = std::max(column, lo);
        b = std::min(column + count, hi + 1);
        return a < b;
    }

    // Destination pixel of a raster column. In the mirrored example above column 89 lands at 0 and
    // column 80 at 9. Valid only for columns within lo .. hi.
    int64_t Position(int64_t column) const { return mirrored ? width - 1 - first - column : column - first; }
};

// An allocation failure in Open becomes a status instead of leaving the constructor. Unless the
// status is ready, file and buffers are released at once, which also makes GetSize answer (0, 0).
CRipRasterFile::CRipRasterFile(const char* path, CRipRowConverter* const* converterSlot, int outputPixelSize)
    : m_converterSlot(converterSlot), m_outputPixelSize(outputPixelSize) {
    try {
        Open(path);
    } catch (const std::bad_alloc&) {
        m_status = statusNoMemory;
    }
    if (m_status != statusReady) Close();
}

CRipRasterFile::~CRipRasterFile() { Close(); }

void CRipRasterFile::Open(const char* path) {
    m_status = statusNotRaster;
    m_currentRow = -1;
    m_currentBackLink = -1;
    m_lastRowLink = -1;
    m_itemSize = 3;
    if (m_outputPixelSize < 1) return;

    m_itemBuffer = std::make_unique<BYTE[]>(kItemBufferSize);
    m_runBuffer = std::make_unique<BYTE[]>(size_t(kRunBufferPixels) * m_outputPixelSize);
    m_pixelBuffer = std::make_unique<BYTE[]>(m_outputPixelSize);
    // Kept after the header check because ColorEntry points into it while rows are decoded.
    m_header = std::make_unique<BYTE[]>(kHeaderSize);
    m_streamBuffer = std::make_unique<char[]>(kStreamBufferSize);

    std::uint64_t size = 0;
    ReadFailure failure = ReadFailure::none;
    const int fd = OpenRegularFile(path ? path : "", size, &failure);
    if (fd >= 0) {
        m_file = fdopen(fd, "rb");
        // Without a stream the descriptor is still ours to close; with one, fclose closes it.
        if (!m_file) ::close(fd);
    }
    if (!m_file) {
        m_status = failure == ReadFailure::missing ? statusNotFound : statusFileError;
        return;
    }
    // Must come before the first read, and the buffer must outlive the stream, hence the order in
    // Close.
    setvbuf(m_file, m_streamBuffer.get(), _IOFBF, kStreamBufferSize);
    struct stat info;
    if (fstat(fileno(m_file), &info) != 0) {
        m_status = statusFileError;
        return;
    }
    m_fileSize = info.st_size;
    // On failure ReadHeader has already stored the precise reason in m_status.
    m_status = ReadHeader() ? statusReady : m_status;
}

BOOL CRipRasterFile::ReadHeader() {
    const BYTE* h = m_header.get();
    // A file shorter than the header is simply not a raster; only a stream error counts as a file
    // error.
    if (!ReadBytes(m_header.get(), kHeaderSize) || memcmp(h, "KRST", 4) != 0) {
        m_status = ferror(m_file) ? statusFileError : statusNotRaster;
        return FALSE;
    }
    if (LoadU16(h + 16) != kVersion) {
        m_status = statusWrongVersion;
        return FALSE;
    }
    m_width = LoadU32(h + 4);
    m_rows = LoadU32(h + 8);
    m_firstRecord = LoadU32(h + 12);
    int itemSize = LoadU16(h + 18);
    // The item buffer holds 255 items of at most 4 bytes; without a converter an item is copied
    // into one output pixel.
    bool itemFits = itemSize >= 1 && itemSize <= kMaxItemSize && (Converter() || itemSize <= m_outputPixelSize);
    // The limits let GetSize narrow both values to int32_t and let rows be numbered with int.
    if (!itemFits || m_width > INT32_MAX || m_rows > INT32_MAX) {
        m_status = statusNotRaster;
        return FALSE;
    }
    m_itemSize = itemSize;
    BYTE record[kRecordSize];
    // Every row has a record of its own.
    if (m_firstRecord < kHeaderSize || m_firstRecord + m_rows * kRecordSize > m_fileSize ||
        fseeko(m_file, m_firstRecord, SEEK_SET) != 0 || !ReadBytes(record, kRecordSize)) {
        m_status = ferror(m_file) ? statusFileError : statusNotRaster;
        return FALSE;
    }
    // The first record's back link leads to the last row, which SeekRow uses to jump there without
    // walking the chain.
    m_lastRowLink = LoadU32(record);
    return TRUE;
}

// May be called again, as the destructor does after a failed open. The stream is closed before its
// buffer is freed, since stdio uses that buffer until then.
void CRipRasterFile::Close() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
    m_streamBuffer.reset();
    m_header.reset();
    m_itemBuffer.reset();
    m_runBuffer.reset();
    m_pixelBuffer.reset();
    m_atNextRecord = false;
}

CSize CRipRasterFile::GetSize() const {
    if (!m_header) return CSize(0, 0);
    return CSize(int32_t(m_width), int32_t(m_rows));
}

// All or nothing: a short read is a failure. The unlocked read takes no stream lock, so one object
// must not be read from two threads at once.
bool CRipRasterFile::ReadBytes(void* buffer, size_t count) {
    return count == 0 || fread_unlocked(buffer, 1, count, m_file) == count;
}

// Offsets come from links in the file, so one inside the header or without room for a whole record
// is refused. The current row changes only after a successful read; the file then stands at the
// row's coded data, so m_atNextRecord is cleared.
BOOL CRipRasterFile::ReadRecord(Record& record, int row, int64_t offset) {
    if (!m_file) return FALSE;
    const bool seek = offset >= 0;
    if (!seek) offset = ftello(m_file);
    if (offset < kHeaderSize || offset + kRecordSize > m_fileSize) return FALSE;
    BYTE bytes[kRecordSize];
    if ((seek && fseeko(m_file, offset, SEEK_SET) != 0) || !ReadBytes(bytes, kRecordSize)) return FALSE;
    record.previous = LoadU32(bytes);
    record.next = LoadU32(bytes + 4);
    m_currentRow = row;
    m_currentBackLink = record.previous;
    m_atNextRecord = false;
    return TRUE;
}

// Picks the cheapest route. With row 5 of 10 just decoded, row 6 is read on without a seek, row 4
// goes through the back link, row 9 through the last-row link, and row 7 walks the records from
// row 0.
BOOL CRipRasterFile::SeekRow(int row) {
    if (row < 0 || row >= m_rows) return FALSE;
    Record record;
    if (row == 0) return ReadRecord(record, 0, m_firstRecord);
    if (row == m_currentRow + 1 && m_atNextRecord) return ReadRecord(record, row, -1);
    if (row == m_currentRow - 1 && m_currentBackLink >= 0) return ReadRecord(record, row, m_currentBackLink);
    if (row == m_rows - 1) return ReadRecord(record, row, m_lastRowLink);
    if (!ReadRecord(record, 0, m_firstRecord)) return FALSE;
    // Records follow each other, so a walk that does not go forward is a damaged chain.
    int64_t offset = m_firstRecord;
    for (int r = 1; r <= row; ++r) {
        // The next record must start at least one record size further on.
        if (record.next < offset + kRecordSize) return FALSE;
        offset = record.next;
        if (!ReadRecord(record, r, offset)) return FALSE;
    }
    return TRUE;
}

BOOL CRipRasterFile::ReadRow(BYTE* destination, int row, int first, int last, BOOL mirrored) {
    if (m_status != statusReady || !m_file || row < 0) return FALSE;
    if (row >= m_rows) return TRUE;
    // Set in advance, so a failure in the seek or the decoder leaves the object failed and later
    // reads are refused.
    m_status = statusReadFailed;
    Window window(m_width, first, last, mirrored != 0);
    if (SeekRow(row) && (m_itemSize == 1 ? ReadRowBytes(destination, window) : ReadRowIndexed(destination, window))) {
        m_status = statusReady;
        m_atNextRecord = true;
    } else if (ferror(m_file)) {
        // Tells a stream error from damaged or truncated data.
        m_status = statusFileError;
    }
    return m_status == statusReady;
}

// The low 7 bits of the first byte are the count; the high bit marks literals, the first of which
// is already in the pair. 05 FF is five columns of FF, 83 41 42 43 the three columns 41, 42, 43.
// Runs outside the window are still read, so the file ends up at the next record.
BOOL CRipRasterFile::ReadRowBytes(BYTE* destination, const Window& window) {
    BYTE* literal = m_itemBuffer.get();
    int64_t column = 0;
    while (column < m_width) {
        BYTE pair[2];
        if (!ReadBytes(pair, 2)) return FALSE;
        int count = pair[0] & 0x7F;
        int64_t a, b;
        if (pair[0] & 0x80) {
            literal[0] = pair[1];
            if (count > 1 && !ReadBytes(literal + 1, count - 1)) return FALSE;
            if (window.Overlap(column, count, a, b)) {
                for (int64_t c = a; c < b; ++c) destination[window.Position(c)] = literal[c - column];
            }
        } else if (window.Overlap(column, count, a, b)) {
            // Mirroring reverses the run, so its lowest position may belong to its last column.
            memset(destination + std::min(window.Position(a), window.Position(b - 1)), pair[1], size_t(b - a));
        }
        column += count;
    }
    return TRUE;
}

// Each row starts in palette mode. 00 00 switches between palette and direct items, 00 n is
// followed by n separate indexes or items, and n v repeats one. With 3-byte items, 05 02 is five
// pixels of entry 2; after a switch, 04 10 20 30 is four pixels of 10 20 30.
BOOL CRipRasterFile::ReadRowIndexed(BYTE* destination, const Window& window) {
    BYTE indexes[255];
    BYTE* items = m_itemBuffer.get();
    bool palette = true;
    int64_t column = 0;
    while (column < m_width) {
        BYTE pair[2];
        if (!ReadBytes(pair, 2)) return FALSE;
        int count = pair[0];
        BYTE value = pair[1];
        if (count == 0) {
            if (value == 0) {
                palette = !palette;
                continue;
            }
            count = value;
            if (palette) {
                if (!ReadBytes(indexes, count)) return FALSE;
                // Any index byte stays inside the header: at 4 bytes an item, entry 255 ends at 32
                // + 1024 = 1056, the header size.
                for (int i = 0; i < count; ++i) memcpy(items + i * m_itemSize, ColorEntry(indexes[i]), m_itemSize);
            } else if (!ReadBytes(items, size_t(count) * m_itemSize)) {
                return FALSE;
            }
            PutItems(destination, window, column, count);
        } else if (palette) {
            // A repeat of entry 0 writes nothing, so the caller's background shows through; entry
            // 0 in a list of indexes is written like the others.
            if (value != 0) PutRepeat(destination, window, column, count, ColorEntry(value));
        } else {
            // The pair's second byte is the item's first byte.
            items[0] = value;
            if (!ReadBytes(items + 1, m_itemSize - 1)) return FALSE;
            PutRepeat(destination, window, column, count, items);
        }
        column += count;
    }
    return TRUE;
}

// Items of the run at column, in the item buffer, go to the destination where the window holds them.
void CRipRasterFile::PutItems(BYTE* destination, const Window& window, int64_t column, int count) {
    int64_t a, b;
    if (!window.Overlap(column, count, a, b)) return;
    const int n = int(b - a);
    const int out = m_outputPixelSize;
    // Skips the items that lie before the window.
    const BYTE* source = m_itemBuffer.get() + (a - column) * m_itemSize;
    BYTE* pixels = m_runBuffer.get();
    if (CRipRowConverter* converter = Converter()) {
        converter->Convert(source, pixels, n);
    } else if (m_itemSize == out) {
        // Equal sizes need no conversion, and pixels is only read from here on, so the cast does
        // not lead to a write.
        pixels = const_cast<BYTE*>(source);
    } else {
        // Leading bytes are kept and missing ones are zero: a 3-byte item in a 4-byte pixel gets 0
        // as its last byte.
        memset(pixels, 0, size_t(n) * out);
        for (int i = 0; i < n; ++i) memcpy(pixels + i * out, source + i * m_itemSize, std::min(m_itemSize, out));
    }
    if (!window.mirrored) {
        memcpy(destination + window.Position(a) * out, pixels, size_t(n) * out);
        return;
    }
    // Pixels go in reverse order but the bytes inside each keep theirs, so they are placed one by
    // one.
    for (int i = 0; i < n; ++i) memcpy(destination + window.Position(a + i) * out, pixels + i * out, out);
}

// Converts the item once and copies the resulting pixel over the run. Direction does not matter,
// as all pixels are equal.
void CRipRasterFile::PutRepeat(BYTE* destination, const Window& window, int64_t column, int count,
                               const BYTE* item) {
    int64_t a, b;
    if (!window.Overlap(column, count, a, b)) return;
    const int out = m_outputPixelSize;
    BYTE* pixel = m_pixelBuffer.get();
    if (CRipRowConverter* converter = Converter()) {
        converter->Convert(item, pixel, 1);
    } else {
        memset(pixel, 0, out);
        memcpy(pixel, item, std::min(m_itemSize, out));
    }
    BYTE* p = destination + std::min(window.Position(a), window.Position(b - 1)) * out;
    const int64_t n = b - a;
    if (out == 1) {
        memset(p, pixel[0], size_t(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i, p += out) memcpy(p, pixel, out);
}
