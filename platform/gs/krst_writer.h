// CKrstWriter: writes a KRST raster file row by row, as the interpreter's raster device produces it
// band by band. The file is built under a temporary name in the target folder and renamed into
// place by Close, so a raster that was not finished never appears under its name.
// The format and the writer's choices are described in docs/formats/krst.md.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

class CKrstWriter {
public:
    enum Error : int {
        krstOk = 0,
        krstBadParameter = 1,  // width or rows 0 or above 2^31 - 1, item size not 1 to 4
        krstCannotCreate = 2,  // the file could not be created
        krstWriteFailed = 3,   // a write, flush or rename failed
        krstTooLarge = 4,      // the raster would pass the 4 GB that the file's 32-bit offsets address
        krstRowCount = 5,      // more rows written than announced, or fewer at Close
        krstNotOpen = 6,
        krstNoMemory = 7,
    };

    CKrstWriter() = default;
    // Abandons an unfinished file.
    ~CKrstWriter();
    CKrstWriter(const CKrstWriter&) = delete;
    CKrstWriter& operator=(const CKrstWriter&) = delete;

    // Starts a raster of rows rows of width pixels, itemSize bytes per pixel (1 one plate, 3 RGB,
    // 4 CMYK). Answers krstOk or an error.
    int Open(const char* path, uint32_t width, uint32_t rows, int itemSize);
    // pixels holds width items. skip is null or holds width bytes; a nonzero byte marks a pixel that
    // the raster leaves unwritten (reading keeps what the destination had). The one-byte coding of
    // item size 1 cannot leave pixels unwritten: they are written as 0.
    // After an error every further call answers the same error.
    int WriteRow(const BYTE* pixels, const BYTE* skip = nullptr);
    // Completes the file and renames it into place; on any error the file is removed.
    int Close();
    // Removes the unfinished file.
    void Abort();

    int GetError() const { return m_error; }
    uint32_t GetRowsWritten() const { return m_rowsWritten; }
    bool IsOpen() const { return m_file != nullptr; }

    static const char* ErrorText(int error);

private:
    void EncodeBytes(const BYTE* pixels, const BYTE* skip);
    void EncodeItems(const BYTE* pixels, const BYTE* skip);
    bool Write(const void* bytes, size_t count);
    int Fail(int error);

    FILE* m_file = nullptr;
    std::string m_path;
    std::string m_tempPath;
    uint32_t m_width = 0;
    uint32_t m_rows = 0;
    int m_itemSize = 0;
    uint32_t m_rowsWritten = 0;
    uint64_t m_offset = 0;            // where the next record goes
    uint64_t m_lastRecord = 0;        // offset of the last record written
    int m_error = krstNotOpen;
    std::vector<BYTE> m_row;          // the coded row being built
    std::vector<char> m_streamBuffer;
};

namespace krst_writer_testing {
// The largest file the writer produces: 2^32 - 1, the reach of the format's 32-bit offsets.
// Tests lower it to reach the limit without writing gigabytes.
extern uint64_t maxFileSize;
}
