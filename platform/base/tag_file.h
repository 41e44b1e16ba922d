// CTagFile: the tagged chunk container of job files, the raster cache index and colour adaptation
// files. A 16-byte header (magic, file type, version, flags) and chunks of tag, size and data; a chunk's
// handle is its offset. docs/formats/tagfile.md describes the bytes.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"

#include <cstdint>
#include <memory>
#include <vector>

// Tags the container writes itself.
constexpr std::uint32_t TAG_LISTEND = 0x54540001;
constexpr std::uint32_t TAG_STRING = 0x5454100B;
constexpr std::uint32_t TAG_FILEIDENTIFICATION = 0x54541011;
constexpr std::uint32_t TAG_FILESTATUS = 0x54541012;

// Codes of CTagFile::Error.
enum : int {
    TAGFILE_ERR_PATH = 501,      // missing file or folder; not a tag file of the type; version refused
    TAGFILE_ERR_ACCESS = 502,    // permission denied, read-only, in use
    TAGFILE_ERR_DISKFULL = 503,  // no space, quota, file size limit
    TAGFILE_ERR_IO = 504,        // any other failure of the system's file calls
    TAGFILE_ERR_FORMAT = 505,    // a chunk's data does not fit its reader; a file beyond 2 GiB
    TAGFILE_ERR_DAMAGED = 506,   // truncated; a size or length beyond its file or chunk
    TAGFILE_ERR_USAGE = 507,     // an operation the open file does not allow; a save beyond 2 GiB
    TAGFILE_ERR_MEMORY = 508,
};

// Answers of the event callback.
enum CALLBACKRETURN { CALLBACK_REFUSE = 0, CALLBACK_CONTINUE = 1, CALLBACK_CONTINUE_QUIET = 2 };

// Event callback: (event, event data) -> refuse, go on, or go on and stop calling. LoadFileIdentification
// passes its kind as the event and a CFileStatus* (which the callback may change) as the data.
using TAGFILECALLBACK = CALLBACKRETURN (*)(unsigned event, std::intptr_t data);
// Warning reporter: (code, text).
using TAGFILEWARNING = void (*)(int code, const char* text);

// A chunk: its handle (0 before it is saved), tag and data size in bytes.
struct CTag {
    std::int32_t handle = 0;
    std::uint32_t tag = 0;
    std::uint32_t size = 0;

    CTag() = default;
    CTag(std::uint32_t tagValue, std::uint32_t dataSize) : tag(tagValue), size(dataSize) {}
    CTag(std::int32_t handleValue, std::uint32_t tagValue, std::uint32_t dataSize)
        : handle(handleValue), tag(tagValue), size(dataSize) {}
};

class CTagFile {
public:
    // Save modes: 0 writes a temporary file and renames it over the target at Close; 1 writes the target
    // directly (scratch copies). The constructor's mode serves opens that name none.
    enum { modeAtomic = 0, modeScratch = 1 };
    static constexpr std::uint32_t kHeaderSize = 16;
    static constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFF;

    explicit CTagFile(int saveMode = modeAtomic);
    virtual ~CTagFile();
    CTagFile(const CTagFile&) = delete;
    CTagFile& operator=(const CTagFile&) = delete;

    // Opens a file of that type whose version has the same major (high word) and a minor (low word) no
    // newer than version; the first chunk is then current, as after NextTag. The mode is for saving only.
    int OpenForLoad(const char* path, std::uint32_t type, std::uint32_t version, int mode = 0);
    int OpenForSave(const char* path, std::uint32_t type, std::uint32_t version);
    int OpenForSave(const char* path, std::uint32_t type, std::uint32_t version, int saveMode);
    // Loading: closes. Saving: completes the file, or, after an error, leaves the old file in place.
    // Non-zero when the file had no error.
    int Close();
    bool IsOpen() const { return m_file != nullptr; }
    bool IsLoading() const { return m_file && !m_saving; }

    // 0 or the first error's code; each open starts again at 0.
    int Error() const { return m_error; }
    void SetError(int code);

    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetVersion() const { return m_version; }

    // Writes a chunk (the tag's handle is ignored) and returns its handle, 0 on failure. Bytes written to
    // GetFile() after a chunk become part of that chunk (a raw block).
    int Save(const CTag& tag, const void* data);
    int SaveListEnd() { return Save(CTag(TAG_LISTEND, 0), nullptr); }
    int SaveCString(const CString& text);
    // The file's name and stamp, as found now (a missing file gets a zero stamp).
    int SaveFileIdentification(const char* path);
    int SaveCFileStatus(const CFileStatus& status);

    // The next chunk (positioned at its data), or tag 0 at the end of the file and after an error.
    CTag NextTag();
    // The next NextTag returns the current chunk again.
    void NoNextTag();
    const CTag& GetCurrentTag() const { return m_current; }
    int GetHandle() const { return m_current.handle; }
    // The current chunk's data, valid until the next NextTag; null on failure. With minSize, a chunk
    // shorter than that fails with 505.
    const std::uint8_t* TagData();
    const std::uint8_t* TagData(std::uint32_t minSize);

    // Each reads the next chunk. Another chunk than theirs is pushed back and gives 0 without an error.
    int LoadCString(CString& text);
    // Calls the callback with kind as the event and the stored stamp; a refusal gives 0.
    int LoadFileIdentification(CString& name, unsigned kind);
    int LoadCFileStatus(CFileStatus& status);

    void SetCallBack(TAGFILECALLBACK callback) { m_callback = callback; }
    void SetWarningReporter(TAGFILEWARNING reporter) { m_warning = reporter; }
    // Passes a warning of a chunk's reader to the reporter, when there is one.
    void Warning(int code, const char* text) const;

    // The underlying file, for raw blocks: after NextTag it stands at the chunk's data.
    CFile* GetFile() const { return m_file.get(); }

private:
    int OpenFailed(int code);
    void FailFrom(const CFileException& e);
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    bool AdoptRawBlock();
    int SaveStamp(std::uint32_t tag, const CFileStatus& status);
    bool ParseStamp(CFileStatus& status);
    bool NextOfTag(std::uint32_t tag);
    void Reset();

    int m_saveMode;
    int m_saveModeOpen = modeAtomic;
    std::unique_ptr<CFile> m_file;
    bool m_saving = false;
    int m_error = 0;
    std::uint32_t m_type = 0;
    std::uint32_t m_version = 0;
    CString m_path;

    std::uint64_t m_fileLength = 0;   // loading
    std::uint64_t m_next = kHeaderSize;  // loading: offset of the next chunk header
    CTag m_current;                   // loading: the current chunk (tag 0 when none)
    bool m_pushedBack = false;
    bool m_dataLoaded = false;
    std::vector<std::uint8_t> m_data;

    std::uint64_t m_end = 0;          // saving: where the next chunk goes
    std::uint64_t m_lastChunk = 0;    // saving: offset of the last chunk, 0 before the first

    TAGFILECALLBACK m_callback = nullptr;
    TAGFILEWARNING m_warning = nullptr;
};
