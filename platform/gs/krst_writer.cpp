// KRST writer: header, row records and the run-length codings, with the 32-bit offset limit.
#include "platform/gs/krst_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

// The first row record starts at this offset, so Open also uses it as the initial write position
// and Close seeks to it to patch row 0.
constexpr int kHeaderSize = 1056;
constexpr int kRecordSize = 8;
constexpr uint16_t kVersion = 0x300;
constexpr size_t kStreamBufferSize = 1 << 20;
// Shorter repeats are cheaper inside a literal.
constexpr int kMinRepeat = 3;

// Writes the low byte first whatever the host's byte order: 0x00000420 becomes 20 04 00 00.
void StoreU32(BYTE* p, uint32_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

void StoreU16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

// Packs one pixel into an integer so that EncodeItems can compare whole pixels with ==. Sizes
// outside 1 to 3 are read as four bytes, which relies on Open admitting only 1 to 4.
inline uint32_t LoadItem(const BYTE* p, int size) {
    switch (size) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

inline bool Skipped(const BYTE* skip, uint32_t i) { return skip && skip[i]; }

}  // namespace

uint64_t krst_writer_testing::maxFileSize = 0xFFFFFFFFull;

CKrstWriter::~CKrstWriter() { Abort(); }

const char* CKrstWriter::ErrorText(int error) {
    switch (error) {
    case krstOk: return "No error.";
    case krstBadParameter: return "The raster size or pixel format cannot be stored in a raster file.";
    case krstCannotCreate: return "The raster file could not be created.";
    case krstWriteFailed: return "The raster file could not be written.";
    case krstTooLarge: return "The raster is larger than the 4 GB a raster file can hold.";
    case krstRowCount: return "The raster file did not receive the announced number of rows.";
    case krstNotOpen: return "The raster file is not open.";
    case krstNoMemory: return "There is not enough memory to code a raster row.";
    default: return "Unknown raster file error.";
    }
}

// Drops any unfinished file first, so one writer can be opened again and again. The old error is
// cleared here, and a failure on the way leaves no temporary file behind.
int CKrstWriter::Open(const char* path, uint32_t width, uint32_t rows, int itemSize) {
    Abort();
    m_error = krstOk;
    if (width == 0 || rows == 0 || width > INT32_MAX || rows > INT32_MAX || itemSize < 1 || itemSize > 4)
        return m_error = krstBadParameter;
    m_path = path;
    m_tempPath = m_path + ".XXXXXX";
    // mkstemp replaces the X's in place, so from here on m_tempPath holds the real name that Close
    // renames and Abort unlinks.
    int fd = mkstemp(m_tempPath.data());
    if (fd < 0 || !(m_file = fdopen(fd, "wb"))) {
        if (fd >= 0) {
            close(fd);
            unlink(m_tempPath.c_str());
        }
        m_tempPath.clear();
        return m_error = krstCannotCreate;
    }
    m_streamBuffer.resize(kStreamBufferSize);
    // setvbuf has to come before the first write on the stream. The stream keeps using
    // m_streamBuffer until fclose, so the vector must not be resized or destroyed while m_file is
    // open.
    setvbuf(m_file, m_streamBuffer.data(), _IOFBF, m_streamBuffer.size());
    m_width = width;
    m_rows = rows;
    m_itemSize = itemSize;
    m_rowsWritten = 0;
    m_offset = kHeaderSize;
    m_lastRecord = kHeaderSize;
    m_row.clear();
    try {
        // This is an estimate, not an upper bound. With 3-byte items and every second pixel
        // skipped, each pair of pixels costs 11 coded bytes against 6 raw ones, so m_row can still
        // grow and WriteRow has to catch bad_alloc as well.
        m_row.reserve(size_t(width) * itemSize + width / 64 + 64);
    } catch (const std::bad_alloc&) {
        return Fail(krstNoMemory);
    }

    // Fields at 20, 22 and 24 to 31 stay 0, and so does the colour table: palette mode is only
    // used to leave pixels unwritten.
    BYTE header[kHeaderSize] = {};
    memcpy(header, "KRST", 4);
    StoreU32(header + 4, width);
    StoreU32(header + 8, rows);
    StoreU32(header + 12, kHeaderSize);
    StoreU16(header + 16, kVersion);
    StoreU16(header + 18, uint16_t(itemSize));
    if (!Write(header, kHeaderSize)) return Fail(krstWriteFailed);
    return krstOk;
}

int CKrstWriter::WriteRow(const BYTE* pixels, const BYTE* skip) {
    if (m_error != krstOk) return m_error;
    if (!m_file) return krstNotOpen;
    if (m_rowsWritten >= m_rows) return Fail(krstRowCount);
    m_row.clear();
    try {
        if (m_itemSize == 1)
            EncodeBytes(pixels, skip);
        else
            EncodeItems(pixels, skip);
    } catch (const std::bad_alloc&) {
        return Fail(krstNoMemory);
    }
    // Computed in 64 bits so that the comparison with the limit cannot wrap; the casts to 32 bits
    // below depend on this check. A first row coded in 2 bytes ends at 1056 + 8 + 2 = 1066, which
    // is where the second record goes.
    const uint64_t end = m_offset + kRecordSize + m_row.size();
    if (end > krst_writer_testing::maxFileSize) return Fail(krstTooLarge);
    // Row 0's back link names the last row's record; it is filled in by Close.
    BYTE record[kRecordSize];
    // Each record holds the offset of the record before it and the offset just past its own data.
    // In the example above the second record would hold 1056 as its back link.
    StoreU32(record, m_rowsWritten == 0 ? 0 : uint32_t(m_lastRecord));
    StoreU32(record + 4, uint32_t(end));
    if (!Write(record, kRecordSize) || !Write(m_row.data(), m_row.size())) return Fail(krstWriteFailed);
    // m_lastRecord must take the old m_offset before that moves on; the next row's back link and
    // the patch in Close both use it.
    m_lastRecord = m_offset;
    m_offset = end;
    ++m_rowsWritten;
    return krstOk;
}

// Pairs (c, v): bit 7 of c set is a literal of c & 0x7F bytes starting with v, else v repeated c times.
void CKrstWriter::EncodeBytes(const BYTE* pixels, const BYTE* skip) {
    // Skipped pixels read as 0 here, so they join runs and literals like real zeros.
    auto value = [&](uint32_t i) -> BYTE { return Skipped(skip, i) ? 0 : pixels[i]; };
    uint32_t i = 0;
    while (i < m_width) {
        uint32_t run = 1;
        while (i + run < m_width && run < 127 && value(i + run) == value(i)) ++run;
        if (run >= kMinRepeat) {
            m_row.push_back(BYTE(run));
            m_row.push_back(value(i));
            i += run;
            continue;
        }
        // Collects a literal up to the next three equal values. The run test above has already
        // failed at i, so the loop takes at least one byte and i always advances. The values 5 5 5
        // 5 7 8 become (4, 5) and then (0x82, 7, 8).
        uint32_t n = 0;
        while (i + n < m_width && n < 127) {
            if (i + n + 2 < m_width && value(i + n) == value(i + n + 1) && value(i + n) == value(i + n + 2)) break;
            ++n;
        }
        m_row.push_back(BYTE(0x80 | n));
        for (uint32_t k = 0; k < n; ++k) m_row.push_back(value(i + k));
        i += n;
    }
}

// Palette mode is on at the start of every row; in it (n, 0) leaves n pixels unwritten. Colour
// data is written with palette mode off: (0, n) and n items, or (n, v) and item size - 1 more
// bytes for n copies of one item whose first byte is v. (0, 0) switches the mode over.
void CKrstWriter::EncodeItems(const BYTE* pixels, const BYTE* skip) {
    const int size = m_itemSize;
    auto item = [&](uint32_t i) { return LoadItem(pixels + size_t(i) * size, size); };
    // Tells whether three equal, unskipped pixels start at i. Pixel i itself is not tested for
    // skip, so callers must have done that first.
    auto repeatAt = [&](uint32_t i) {
        return i + 2 < m_width && !Skipped(skip, i + 1) && !Skipped(skip, i + 2) && item(i) == item(i + 1) &&
               item(i) == item(i + 2);
    };
    bool palette = true;
    uint32_t i = 0;
    while (i < m_width) {
        if (Skipped(skip, i)) {
            uint32_t run = 1;
            while (i + run < m_width && run < 255 && skip[i + run]) ++run;
            // The mode is switched only on a change between skipped and painted pixels. A gap of
            // 300 pixels is coded as (255, 0) (45, 0) with no switch in between.
            if (!palette) {
                m_row.push_back(0);
                m_row.push_back(0);
                palette = true;
            }
            m_row.push_back(BYTE(run));
            m_row.push_back(0);
            i += run;
            continue;
        }
        if (palette) {
            m_row.push_back(0);
            m_row.push_back(0);
            palette = false;
        }
        const BYTE* first = pixels + size_t(i) * size;
        if (repeatAt(i)) {
            // repeatAt has already proved three equal pixels. The count is therefore never 0 and
            // cannot be read as the start of a literal or a switch.
            uint32_t run = 3;
            while (i + run < m_width && run < 255 && !Skipped(skip, i + run) && item(i + run) == item(i)) ++run;
            m_row.push_back(BYTE(run));
            m_row.insert(m_row.end(), first, first + size);
            i += run;
            continue;
        }
        // Pixel i is known to be unskipped and not the start of a repeat, so n starts at 1 and (0,
        // n) can never turn into the switch (0, 0). With 3-byte items, two skipped pixels, three
        // of A and one of B give (2, 0) (0, 0) (3, A) (0, 1) B, 13 bytes in all.
        uint32_t n = 1;
        while (i + n < m_width && n < 255 && !Skipped(skip, i + n) && !repeatAt(i + n)) ++n;
        m_row.push_back(0);
        m_row.push_back(BYTE(n));
        m_row.insert(m_row.end(), first, first + size_t(n) * size);
        i += n;
    }
}

bool CKrstWriter::Write(const void* bytes, size_t count) {
    return count == 0 || fwrite(bytes, 1, count, m_file) == count;
}

// Abort leaves m_error alone, so the code set here stays until the next Open and is what later
// WriteRow and Close calls answer.
int CKrstWriter::Fail(int error) {
    Abort();
    return m_error = error;
}

// A second Close after a successful one answers krstNotOpen, because the stream is gone and no
// error is stored.
int CKrstWriter::Close() {
    if (!m_file) return m_error == krstOk ? krstNotOpen : m_error;
    if (m_error != krstOk) return Fail(m_error);
    if (m_rowsWritten != m_rows) return Fail(krstRowCount);
    BYTE link[4];
    StoreU32(link, uint32_t(m_lastRecord));
    // Overwrites the first four bytes of row 0's record, which WriteRow left 0, with the last
    // record's offset. The data is forced to disk before the rename, so the final name does not
    // appear ahead of its contents.
    bool ok = fseeko(m_file, kHeaderSize, SEEK_SET) == 0 && Write(link, sizeof link) && fflush(m_file) == 0 &&
              fsync(fileno(m_file)) == 0;
    // fclose stands first in the expression so that the stream is closed even when an earlier step
    // failed. m_file is then cleared so that Abort, reached through Fail, does not close it twice
    // but still unlinks the temporary file.
    ok = fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok || rename(m_tempPath.c_str(), m_path.c_str()) != 0) return Fail(krstWriteFailed);
    // After the rename the temporary name is no longer ours; clearing it keeps a later Abort or
    // the destructor from unlinking anything.
    m_tempPath.clear();
    return krstOk;
}

// May be called at any time and repeatedly, since both members are cleared once they are dealt
// with.
void CKrstWriter::Abort() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
    if (!m_tempPath.empty()) unlink(m_tempPath.c_str());
    m_tempPath.clear();
}
