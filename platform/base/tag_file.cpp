// CTagFile: header check, bounded chunk reading with one chunk of look-ahead, atomic saving.
#include "platform/base/tag_file.h"

#include <bit>
#include <cstring>
#include <new>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "tag files are written in host byte order");

namespace {

constexpr char kMagic[4] = {'C', 'T', 'A', 'G'};
// A chunk starts with its tag and its data size, four bytes each; the size does not include this
// header.
constexpr std::uint32_t kChunkHeader = 8;
constexpr std::uint32_t kStampSize = 40;  // four i64, the attribute and the name length

// These helpers copy bytes because fields inside a buffer need not be aligned for their type.
void Put32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
void Put64(std::uint8_t* p, std::int64_t v) { std::memcpy(p, &v, 8); }
std::uint32_t Get32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::int64_t Get64(const std::uint8_t* p) {
    std::int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

int CodeFor(const CFileException& e) {
    switch (e.m_cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath: return TAGFILE_ERR_PATH;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return TAGFILE_ERR_ACCESS;
    case CFileException::diskFull: return TAGFILE_ERR_DISKFULL;
    case CFileException::endOfFile: return TAGFILE_ERR_DAMAGED;
    default: return TAGFILE_ERR_IO;
    }
}

// The upper 16 bits must be equal and the lower 16 may not exceed ours. With ours 0x00020005, a
// file of 0x00020003 is accepted, while 0x00020006 and 0x00010005 are refused.
bool VersionAccepted(std::uint32_t file, std::uint32_t ours) {
    return (file >> 16) == (ours >> 16) && (file & 0xFFFF) <= (ours & 0xFFFF);
}

}  // namespace

CTagFile::CTagFile(int saveMode) : m_saveMode(saveMode) {}

CTagFile::~CTagFile() { Reset(); }

// The first error stays until Reset, so a failure that follows from it cannot hide the cause.
void CTagFile::SetError(int code) {
    if (!m_error) m_error = code;
}

void CTagFile::FailFrom(const CFileException& e) { SetError(CodeFor(e)); }

void CTagFile::Warning(int code, const char* text) const {
    if (m_warning) m_warning(code, text);
}

void CTagFile::Reset() {
    if (m_file) {
        m_file->Abort();
        // A scratch file is written directly under its final name, so an unfinished one has to be
        // removed here. This must run before m_saving is cleared below.
        if (m_saving && m_saveModeOpen == modeScratch) ::unlink(m_path);
        m_file.reset();
    }
    m_saving = false;
    m_error = 0;
    m_type = m_version = 0;
    m_fileLength = 0;
    m_next = kHeaderSize;
    m_current = CTag();
    m_pushedBack = m_dataLoaded = false;
    m_data.clear();
    m_end = m_lastChunk = 0;
}

int CTagFile::OpenFailed(int code) {
    // Reset clears m_error, so the code is carried across it. An error already recorded, for
    // example by ReadAt, wins over the caller's code.
    int error = m_error ? m_error : code;
    Reset();
    m_error = error;
    return 0;
}

bool CTagFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    std::size_t got;
    try {
        m_file->Seek(std::int64_t(offset), CFile::begin);
        got = m_file->Read(buffer, count);
    } catch (const CFileException& e) {
        FailFrom(e);
        return false;
    }
    // Callers ask only for bytes that should lie within the measured length, so a short read
    // counts as damage.
    if (got != count) {
        SetError(TAGFILE_ERR_DAMAGED);
        return false;
    }
    return true;
}

int CTagFile::OpenForLoad(const char* path, std::uint32_t type, std::uint32_t version, int) {
    Reset();
    m_path = path;
    auto file = std::make_unique<CFile>();
    CFileException error;
    if (!file->Open(path, CFile::modeRead, &error)) return OpenFailed(CodeFor(error));
    m_file = std::move(file);
    try {
        m_fileLength = m_file->GetLength();
    } catch (const CFileException& e) {
        return OpenFailed(CodeFor(e));
    }
    // Too short for a header gives the same code as a wrong mark, type or version below.
    if (m_fileLength < kHeaderSize) return OpenFailed(TAGFILE_ERR_PATH);
    if (m_fileLength > kMaxFileSize) return OpenFailed(TAGFILE_ERR_FORMAT);
    std::uint8_t header[kHeaderSize];
    if (!ReadAt(0, header, sizeof header)) return OpenFailed(TAGFILE_ERR_IO);
    std::uint32_t fileType = Get32(header + 4), fileVersion = Get32(header + 8);
    if (std::memcmp(header, kMagic, 4) != 0 || fileType != type || !VersionAccepted(fileVersion, version))
        return OpenFailed(TAGFILE_ERR_PATH);
    m_type = fileType;
    m_version = fileVersion;
    NextTag();
    if (m_error) return OpenFailed(m_error);
    return 1;
}

int CTagFile::OpenForSave(const char* path, std::uint32_t type, std::uint32_t version) {
    return OpenForSave(path, type, version, m_saveMode);
}

int CTagFile::OpenForSave(const char* path, std::uint32_t type, std::uint32_t version, int saveMode) {
    Reset();
    m_path = path;
    CFileException error;
    if (saveMode == modeScratch) {
        auto file = std::make_unique<CFile>();
        if (!file->Open(path, CFile::modeWrite | CFile::modeCreate, &error)) return OpenFailed(CodeFor(error));
        m_file = std::move(file);
    } else {
        auto file = std::make_unique<CSaveFile>();
        if (!file->Create(path, &error)) return OpenFailed(CodeFor(error));
        m_file = std::move(file);
    }
    // Set only once the file is open: Reset removes a scratch file on the strength of this flag,
    // and a path that could not be opened must keep what it has.
    m_saving = true;
    m_saveModeOpen = saveMode;
    m_type = type;
    m_version = version;
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, 4);
    Put32(header + 4, type);
    Put32(header + 8, version);
    try {
        m_file->Write(header, sizeof header);
    } catch (const CFileException& e) {
        return OpenFailed(CodeFor(e));
    }
    m_end = kHeaderSize;
    return 1;
}

int CTagFile::Close() {
    if (!m_file) return m_error == 0;
    if (!m_saving) {
        // Nothing was written, so there is nothing to commit. The error, if any, stays readable
        // after the close.
        m_file->Abort();
        m_file.reset();
        return m_error == 0;
    }
    // Bytes written after the last Save must be counted in their chunk's size before the file is
    // finished.
    if (!m_error) AdoptRawBlock();
    if (!m_error) {
        try {
            if (m_saveModeOpen == modeScratch)
                m_file->Close();
            else
                static_cast<CSaveFile*>(m_file.get())->Commit();
            // With the file gone and m_saving false, the Reset of the destructor or of the next
            // open leaves the finished file alone.
            m_file.reset();
            m_saving = false;
            return 1;
        } catch (const CFileException& e) {
            FailFrom(e);
        }
    }
    // A save that met any error is dropped as a whole through Reset; only the error code outlives
    // it.
    int error = m_error;
    Reset();
    m_error = error;
    return 0;
}

// Takes bytes written to the file past m_end, without Save, into the last chunk by patching its
// size. If that chunk starts at 100 with no data, m_end is 108; after 50 raw bytes the position is
// 158, the size becomes 158 - 100 - 8 = 50 and m_end 158.
bool CTagFile::AdoptRawBlock() {
    std::uint64_t position;
    try {
        position = m_file->GetPosition();
    } catch (const CFileException& e) {
        FailFrom(e);
        return false;
    }
    if (position == m_end) return true;
    // m_lastChunk is 0 until a chunk is saved, since the file header occupies offset 0; raw bytes
    // would then belong to no chunk. A position before m_end is refused too.
    if (position < m_end || m_lastChunk == 0 || position > kMaxFileSize) {
        SetError(TAGFILE_ERR_USAGE);
        return false;
    }
    std::uint8_t size[4];
    Put32(size, std::uint32_t(position - m_lastChunk - kChunkHeader));
    try {
        // The size field follows the four bytes of the tag. The second seek returns to the end,
        // where the next chunk is written.
        m_file->Seek(std::int64_t(m_lastChunk + 4), CFile::begin);
        m_file->Write(size, sizeof size);
        m_file->Seek(std::int64_t(position), CFile::begin);
    } catch (const CFileException& e) {
        FailFrom(e);
        return false;
    }
    m_end = position;
    return true;
}

int CTagFile::Save(const CTag& tag, const void* data) {
    if (!m_file || !m_saving) {
        SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    // After one failure every later Save does nothing, so a caller may check once, at Close.
    if (m_error) return 0;
    // Tag 0 is reserved: an empty CTag means "no chunk" when loading, and NextTag takes a stored 0
    // for damage.
    if (tag.tag == 0 || (tag.size && !data)) {
        SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    if (!AdoptRawBlock()) return 0;
    if (m_end + kChunkHeader + tag.size > kMaxFileSize) {
        SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    std::uint8_t header[kChunkHeader];
    Put32(header, tag.tag);
    Put32(header + 4, tag.size);
    try {
        m_file->Write(header, sizeof header);
        if (tag.size) m_file->Write(data, tag.size);
    } catch (const CFileException& e) {
        FailFrom(e);
        return 0;
    }
    // Both offsets move only after the writes succeeded. The returned offset lies past the file
    // header, so it differs from the 0 of a failure.
    m_lastChunk = m_end;
    m_end += kChunkHeader + tag.size;
    return int(m_lastChunk);
}

int CTagFile::SaveCString(const CString& text) {
    const std::string& bytes = text.str();
    if (bytes.size() > kMaxFileSize) {
        SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    // A four-byte length and the bytes without a terminator: "abc" makes 7 bytes of data.
    std::vector<std::uint8_t> data(4 + bytes.size());
    Put32(data.data(), std::uint32_t(bytes.size()));
    std::memcpy(data.data() + 4, bytes.data(), bytes.size());
    return Save(CTag(TAG_STRING, std::uint32_t(data.size())), data.data());
}

int CTagFile::SaveStamp(std::uint32_t tag, const CFileStatus& status) {
    const std::string& name = status.m_szFullName.str();
    if (name.size() > kMaxFileSize) {
        SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    // Times at 0, 8 and 16, file size at 24, attribute at 32, name length at 36 and the name from
    // 40; ParseStamp reads the same offsets, so both must change together. A name of 5 bytes makes
    // 45.
    std::vector<std::uint8_t> data(kStampSize + name.size());
    Put64(data.data(), status.m_mtime);
    Put64(data.data() + 8, status.m_ctime);
    Put64(data.data() + 16, status.m_atime);
    Put64(data.data() + 24, status.m_size);
    Put32(data.data() + 32, status.m_attribute);
    Put32(data.data() + 36, std::uint32_t(name.size()));
    std::memcpy(data.data() + kStampSize, name.data(), name.size());
    return Save(CTag(tag, std::uint32_t(data.size())), data.data());
}

int CTagFile::SaveFileIdentification(const char* path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) {
        // A file whose status cannot be read is still recorded by its name, with default values
        // for the rest.
        status = CFileStatus();
        status.m_szFullName = path;
    }
    return SaveStamp(TAG_FILEIDENTIFICATION, status);
}

int CTagFile::SaveCFileStatus(const CFileStatus& status) { return SaveStamp(TAG_FILESTATUS, status); }

CTag CTagFile::NextTag() {
    if (!m_file || m_saving) {
        SetError(TAGFILE_ERR_USAGE);
        return CTag();
    }
    if (m_error) return CTag();
    // Hands out the pushed-back chunk again. m_next already points past it and loaded data stays
    // valid; the seek puts the file at the start of the chunk's data, where a fresh read of the
    // header also leaves it.
    if (m_pushedBack && m_current.tag) {
        m_pushedBack = false;
        try {
            m_file->Seek(std::int64_t(m_current.handle) + kChunkHeader, CFile::begin);
        } catch (const CFileException& e) {
            FailFrom(e);
            m_current = CTag();
        }
        return m_current;
    }
    m_pushedBack = false;
    m_dataLoaded = false;
    m_current = CTag();
    // Ending exactly on a chunk border is the normal end: an empty tag and no error. One to seven
    // bytes left over are damage.
    if (m_next == m_fileLength) return m_current;
    std::uint8_t header[kChunkHeader];
    if (m_fileLength - m_next < kChunkHeader) {
        SetError(TAGFILE_ERR_DAMAGED);
        return m_current;
    }
    if (!ReadAt(m_next, header, sizeof header)) return m_current;
    std::uint32_t tag = Get32(header), size = Get32(header + 4);
    // The remaining length is at least 8 here, so the subtraction cannot wrap. In a file of 100
    // bytes, a chunk at 60 may hold at most 32 bytes of data.
    if (tag == 0 || size > m_fileLength - m_next - kChunkHeader) {
        SetError(TAGFILE_ERR_DAMAGED);
        return m_current;
    }
    m_current = CTag(std::int32_t(m_next), tag, size);
    // The next chunk is found from the header alone, so a caller can skip data it does not read.
    m_next += kChunkHeader + std::uint64_t(size);
    return m_current;
}

void CTagFile::NoNextTag() {
    // There is one step of look-ahead: a second call changes nothing, and without a current chunk
    // there is nothing to give back.
    if (m_current.tag) m_pushedBack = true;
}

const std::uint8_t* CTagFile::TagData() {
    if (!IsLoading() || !m_current.tag) return nullptr;
    // Data is read on first demand and kept for repeated calls. The pointer leads into m_data, so
    // it holds until another chunk's data is loaded or Reset runs.
    if (!m_dataLoaded) {
        try {
            m_data.resize(m_current.size);
        } catch (const std::bad_alloc&) {
            SetError(TAGFILE_ERR_MEMORY);
            return nullptr;
        }
        if (!ReadAt(std::uint64_t(m_current.handle) + kChunkHeader, m_data.data(), m_data.size())) return nullptr;
        m_dataLoaded = true;
    }
    // An empty chunk still gets a non-null pointer, so null keeps meaning failure or no chunk.
    static const std::uint8_t empty = 0;
    return m_data.empty() ? &empty : m_data.data();
}

const std::uint8_t* CTagFile::TagData(std::uint32_t minSize) {
    if (m_current.tag && m_current.size < minSize) {
        SetError(TAGFILE_ERR_FORMAT);
        return nullptr;
    }
    return TagData();
}

bool CTagFile::NextOfTag(std::uint32_t tag) {
    CTag next = NextTag();
    if (next.tag == tag) return true;
    // A chunk of another kind is given back, so a caller can try for an optional chunk and then
    // for a different one.
    if (next.tag) NoNextTag();
    return false;
}

int CTagFile::LoadCString(CString& text) {
    if (!NextOfTag(TAG_STRING)) return 0;
    const std::uint8_t* data = TagData();
    if (!data) return 0;
    std::uint32_t size = m_current.size;
    // The size is tested first so that size - 4 cannot wrap. A chunk of 7 bytes may state a length
    // of up to 3; bytes beyond the stated length are ignored.
    if (size < 4 || Get32(data) > size - 4) {
        SetError(TAGFILE_ERR_DAMAGED);
        return 0;
    }
    text = CString(std::string(reinterpret_cast<const char*>(data) + 4, Get32(data)));
    return 1;
}

bool CTagFile::ParseStamp(CFileStatus& status) {
    const std::uint8_t* data = TagData();
    if (!data) return false;
    std::uint32_t size = m_current.size;
    // The stated name length has to fit into what follows the 40 fixed bytes; status is still
    // untouched when this fails.
    if (size < kStampSize || Get32(data + 36) > size - kStampSize) {
        SetError(TAGFILE_ERR_DAMAGED);
        return false;
    }
    status.m_mtime = Get64(data);
    status.m_ctime = Get64(data + 8);
    status.m_atime = Get64(data + 16);
    status.m_size = Get64(data + 24);
    status.m_attribute = std::uint8_t(Get32(data + 32));
    status.m_szFullName = CString(std::string(reinterpret_cast<const char*>(data) + kStampSize, Get32(data + 36)));
    return true;
}

int CTagFile::LoadFileIdentification(CString& name, unsigned kind) {
    if (!NextOfTag(TAG_FILEIDENTIFICATION)) return 0;
    CFileStatus status;
    if (!ParseStamp(status)) return 0;
    if (m_callback) {
        // The callback gets the address of a local, valid only during the call. A quiet answer
        // also switches it off for later identifications; an answer other than the two continuing
        // ones gives 0 without setting an error, and name stays unchanged.
        CALLBACKRETURN answer = m_callback(kind, reinterpret_cast<std::intptr_t>(&status));
        if (answer == CALLBACK_CONTINUE_QUIET)
            m_callback = nullptr;
        else if (answer != CALLBACK_CONTINUE)
            return 0;
    }
    name = status.m_szFullName;
    return 1;
}

int CTagFile::LoadCFileStatus(CFileStatus& status) {
    if (!NextOfTag(TAG_FILESTATUS)) return 0;
    return ParseStamp(status) ? 1 : 0;
}
