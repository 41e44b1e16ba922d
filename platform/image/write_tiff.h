// CWriteTiff: writes an image of a fixed width and height into an uncompressed TIFF file, row by row in
// increasing order. The caller fills the buffer lpRow hands out; a row goes to the file when the next one
// is asked for or at Close. Files that would pass 4 GiB are written as BigTIFF.
//
// Data interpretation codes of Open: 0 RGB, 1 CMYK, 2 to 5 one ink (black, cyan, magenta, yellow: ink
// amounts, 0 = paper), 6 Lab (L 0-255, a and b offset 128), 7 n inks.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <vector>

class CMemoryBudget;
class CProgress;
struct tiff;

// Error codes of CWriteTiff::GetErrorCode.
enum : int {
    WRITETIFF_ERR_OPEN = 401,      // the file cannot be created
    WRITETIFF_ERR_MEMORY = 402,    // not enough memory
    WRITETIFF_ERR_DISKFULL = 403,  // not enough free space for the file
    WRITETIFF_ERR_WRITE = 404,     // a write failed
    WRITETIFF_ERR_USAGE = 405,     // bad sizes or format, a row out of order, a missing row
    WRITETIFF_ERR_CANCEL = 406,    // the user stopped it through the notifier
};

// Fixed bytes the writer needs besides its row.
constexpr std::int64_t kWriteTiffFixedBytes = 132072;

class CWriteTiff {
public:
    CWriteTiff(int width, int height);
    ~CWriteTiff();
    CWriteTiff(const CWriteTiff&) = delete;
    CWriteTiff& operator=(const CWriteTiff&) = delete;

    // Non-zero on success. Checks the free space for width x height x samples bytes first.
    int Open(int samples, int interpretation, const char* fileName, double xResolution, double yResolution);
    // The buffer of that row (width x samples bytes), null on failure or cancel. Rows come in increasing
    // order, each once.
    BYTE* lpRow(int row);
    // Reports a row done per row; null for none.
    void SetProgress(CProgress* progress) { m_progress = progress; }
    // Non-zero when every row was written and the file completed. The file stays; the caller deletes it
    // on failure.
    int Close();
    int GetErrorCode() const { return m_error; }
    void SetErrorCode(int code) { m_error = code; }
    bool IsBigTiff() const { return m_bigTiff; }

    void SetMemoryBudget(CMemoryBudget* budget) { m_budget = budget; }
    CMemoryBudget* GetMemoryBudget() const { return m_budget; }

    // Free KB at the folder of the file; overridable for tests.
    using FreeSpaceProbe = bool (*)(const char* path, std::uint64_t& kilobytes);
    void SetFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = probe; }
    // Bytes above which a file is written as BigTIFF; for tests.
    void SetBigTiffThreshold(std::uint64_t bytes) { m_bigThreshold = bytes; }

private:
    bool Fail(int code);
    bool FlushPending();

    int m_width, m_height;
    int m_samples = 0;
    tiff* m_tiff = nullptr;
    std::vector<BYTE> m_row;
    int m_pending = -1;  // row in the buffer, not yet written
    int m_written = 0;
    int m_error = 0;
    bool m_bigTiff = false;
    CProgress* m_progress = nullptr;
    CMemoryBudget* m_budget = nullptr;
    FreeSpaceProbe m_freeSpace;
    std::uint64_t m_bigThreshold;
};
