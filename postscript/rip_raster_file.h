// CRipRasterFile: reads a KRST raster file (written by the interpreter's raster device) row by row,
// decoding each row's run-length data into a window of columns, optionally mirrored, optionally
// through the owner's row converter. The format is described in docs/formats/krst.md.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

// Turns count items of a raster into count pixels of the owner's output format.
class CRipRowConverter {
public:
    virtual ~CRipRowConverter() = default;
    virtual void Convert(const BYTE* source, BYTE* destination, int count) = 0;
};

class CRipRasterFile {
public:
    enum Status : int32_t {
        statusReady = 0,
        statusNoMemory = 1,
        statusNotFound = 2,
        statusFileError = 3,
        statusNotRaster = 4,
        statusWrongVersion = 5,
        statusReadFailed = 6,
    };

    static constexpr int kHeaderSize = 1056;
    static constexpr int kColorTableOffset = 32;
    static constexpr WORD kVersion = 0x300;
    static constexpr int kMaxItemSize = 4;
    static constexpr int kStreamBufferSize = 32000;

    struct Record {
        int64_t previous = -1;  // file offset of the previous row's record (row 0: of the last row's)
        int64_t next = -1;      // file offset of the next row's record
    };

    // converterSlot is not owned and may be null; when the slot holds a converter, items go through
    // it. outputPixelSize is the number of bytes ReadRow writes per destination pixel.
    CRipRasterFile(const char* path, CRipRowConverter* const* converterSlot, int outputPixelSize);
    ~CRipRasterFile();
    CRipRasterFile(const CRipRasterFile&) = delete;
    CRipRasterFile& operator=(const CRipRasterFile&) = delete;

    int32_t GetStatus() const { return m_status; }
    int GetItemSize() const { return m_itemSize; }
    // (row width, number of rows); (0, 0) without a header.
    CSize GetSize() const;

    // Decodes raster row `row` into destination positions 0 .. last - first, which receive raster
    // columns first .. last, or width - 1 - first .. width - 1 - last when mirrored. Positions whose
    // column lies outside the raster are left as they are. The destination holds
    // (last - first + 1) * outputPixelSize bytes. A row at or beyond the number of rows writes
    // nothing and answers 1. Answers 0 when the status is not 0 or the read fails; every later
    // read then answers 0 too.
    BOOL ReadRow(BYTE* destination, int row, int first, int last, BOOL mirrored);

    // Positions the file at the row's coded data; 1 or 0.
    BOOL SeekRow(int row);
    // Reads the record at offset (-1: the current position) and makes row current; 1 or 0.
    BOOL ReadRecord(Record& record, int row, int64_t offset);

    void Close();

private:
    struct Window;

    void Open(const char* path);
    BOOL ReadHeader();
    BOOL ReadRowIndexed(BYTE* destination, const Window& window);
    BOOL ReadRowBytes(BYTE* destination, const Window& window);
    void PutItems(BYTE* destination, const Window& window, int64_t column, int count);
    void PutRepeat(BYTE* destination, const Window& window, int64_t column, int count, const BYTE* item);
    bool ReadBytes(void* buffer, size_t count);
    const BYTE* ColorEntry(int index) const { return m_header.get() + kColorTableOffset + index * m_itemSize; }
    CRipRowConverter* Converter() const { return m_converterSlot ? *m_converterSlot : nullptr; }

    int32_t m_status = statusNotRaster;
    CRipRowConverter* const* m_converterSlot = nullptr;
    FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_streamBuffer;
    std::unique_ptr<BYTE[]> m_header;
    int64_t m_fileSize = 0;
    int64_t m_width = 0;
    int64_t m_rows = 0;
    int64_t m_firstRecord = 0;
    int m_itemSize = 3;
    int m_currentRow = -1;
    int64_t m_currentBackLink = -1;
    int64_t m_lastRowLink = -1;
    // True while the file stands right behind the current row's coded data, i.e. at the next record.
    bool m_atNextRecord = false;
    std::unique_ptr<BYTE[]> m_itemBuffer;
    std::unique_ptr<BYTE[]> m_runBuffer;
    int m_outputPixelSize = 0;
    std::unique_ptr<BYTE[]> m_pixelBuffer;
};
