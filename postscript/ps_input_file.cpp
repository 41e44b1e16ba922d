// CPsInputFile over C stdio with 64-bit offsets; the position is tracked here so that reading
// character by character costs no stream queries.
#include "postscript/ps_input_file.h"

#include "platform/base/atomic_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>

// The casts to off_t and the section limits below rely on this width.
static_assert(sizeof(off_t) == 8, "64-bit file offsets are required");

namespace {

constexpr uint8_t kDosEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

uint32_t ReadLittleEndian32(const uint8_t* p) {
    // Each byte is widened before its shift, since shifting a promoted int by 24 could reach the
    // sign bit. Bytes 10 02 00 00 in hexadecimal give 0x210, which is 528, on any host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLittleEndian32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace

int CPsFileException::CauseFromErrno(int osError) {
    switch (osError) {
    case ENOENT: return fileNotFound;
    case EACCES:
    case EPERM: return accessDenied;
    default: return genericException;
    }
}

CPsInputFile::CPsInputFile() = default;

CPsInputFile::~CPsInputFile() { Close(); }

void CPsInputFile::Close() {
    // The stream is closed before its buffer is released, because stdio uses the buffer given to
    // setvbuf until fclose returns.
    if (m_stream) fclose(m_stream);
    m_stream = nullptr;
    m_streamBuffer.reset();
    m_sectionMode = false;
    std::memset(m_header, 0, sizeof m_header);
    m_sectionOffset = m_sectionLength = m_sectionEnd = m_position = 0;
}

bool CPsInputFile::OpenStream(const char* path, CPsFileException* error) {
    Close();
    m_path = path ? path : "";
    // Regular files only: a FIFO or device would block or never end.
    std::uint64_t size = 0;
    ReadFailure failure = ReadFailure::none;
    const int fd = OpenRegularFile(m_path.str(), size, &failure);
    if (fd >= 0) {
        m_stream = fdopen(fd, "rb");
        // After a successful fdopen the stream owns the descriptor; after a failed one it still
        // has to be closed by hand.
        if (!m_stream) ::close(fd);
    }
    if (!m_stream) {
        // A file that is not regular is refused without a system error of its own, so EINVAL
        // stands in and is mapped to the generic cause.
        int osError = fd < 0 && failure == ReadFailure::notRegular ? EINVAL : errno;
        if (error) *error = CPsFileException(CPsFileException::CauseFromErrno(osError), osError, m_path);
        return false;
    }
    m_streamBuffer = std::make_unique<char[]>(kStreamBufferSize);
    // setvbuf has to come before the first read on the stream.
    setvbuf(m_stream, m_streamBuffer.get(), _IOFBF, kStreamBufferSize);
    return true;
}

bool CPsInputFile::Open(const char* path, CPsFileException* error) {
    if (!OpenStream(path, error)) return false;
    try {
        // A seek to the start of the data can throw; Open turns that into its false result and
        // leaves the file closed.
        DetectDosEpsHeader();
    } catch (const CPsFileException& e) {
        if (error) *error = e;
        Close();
        return false;
    }
    return true;
}

void CPsInputFile::DetectDosEpsHeader() {
    uint8_t header[kDosEpsHeaderSize];
    size_t got = fread(header, 1, sizeof header, m_stream);
    // A file shorter than the header sets the end-of-file flag, which is normal here and must not
    // disturb later reads.
    clearerr(m_stream);
    if (got == sizeof header && std::memcmp(header, kDosEpsMagic, sizeof kDosEpsMagic) == 0) {
        std::memcpy(m_header, header, sizeof header);
        m_sectionOffset = ReadLittleEndian32(header + 4);
        m_sectionLength = ReadLittleEndian32(header + 8);
        // Both fields are 32-bit values held in 64-bit members, so the sum cannot overflow. Offset
        // 32 and length 5000 give an end of 5032.
        m_sectionEnd = m_sectionOffset + m_sectionLength;
        m_sectionMode = true;
        SeekAbsolute(m_sectionOffset);
    } else {
        // The header was read past the position tracking, so this seek both rewinds the stream and
        // brings m_position back in step.
        SeekAbsolute(0);
    }
}

bool CPsInputFile::OpenSection(const char* path, uint64_t offset, uint64_t length, CPsFileException* error) {
    if (!OpenStream(path, error)) return false;
    constexpr uint64_t kMaxOffset = uint64_t(std::numeric_limits<off_t>::max());
    if (offset > kMaxOffset) offset = kMaxOffset;
    // Shortened so that offset + length stays within off_t: an offset 10 below the maximum leaves
    // at most 10 bytes.
    length = std::min(length, kMaxOffset - offset);
    // The header records a range that fits its 32-bit fields; larger ranges live in the members only.
    WriteLittleEndian32(m_header + 4, uint32_t(std::min<uint64_t>(offset, UINT32_MAX)));
    WriteLittleEndian32(m_header + 8, uint32_t(std::min<uint64_t>(length, UINT32_MAX)));
    m_sectionOffset = offset;
    m_sectionLength = length;
    m_sectionEnd = offset + length;
    m_sectionMode = true;
    try {
        SeekAbsolute(offset);
    } catch (const CPsFileException& e) {
        if (error) *error = e;
        Close();
        return false;
    }
    return true;
}

void CPsInputFile::ThrowStreamError(int cause, int osError) {
    // Clears the flags so that the stream can be used again after the exception. The error number
    // arrives as an argument, read before this call could change errno.
    clearerr(m_stream);
    throw CPsFileException(cause, osError, m_path);
}

void CPsInputFile::SeekAbsolute(uint64_t target) {
    if (target > uint64_t(std::numeric_limits<off_t>::max()) || fseeko(m_stream, off_t(target), SEEK_SET) != 0)
        ThrowStreamError(CPsFileException::badSeek, errno);
    // Updated after the seek has succeeded, so a refused seek leaves the tracked position
    // unchanged.
    m_position = target;
}

int CPsInputFile::GetChar() {
    // Reads without locking the stream, so one object must not be used by two threads at once. The
    // section end is not checked here; ReadLine limits the number of calls.
    int c = getc_unlocked(m_stream);
    if (c == EOF) {
        if (ferror(m_stream)) ThrowStreamError(CPsFileException::genericException, errno);
        return EOF;
    }
    ++m_position;
    return c;
}

size_t CPsInputFile::Read(void* buffer, size_t count) {
    if (!m_stream || count == 0) return 0;
    if (m_sectionMode) {
        if (m_position >= m_sectionEnd) return 0;
        // With the section end at 5032 and the position at 5000, a request for 100 bytes is cut to
        // 32.
        count = size_t(std::min<uint64_t>(count, m_sectionEnd - m_position));
    }
    size_t got = fread(buffer, 1, count, m_stream);
    if (got < count) {
        // errno is saved at once, before another library call can change it. A short count at the
        // end of the file is no error.
        int osError = errno;
        if (ferror(m_stream) || (got == 0 && !feof(m_stream)))
            ThrowStreamError(CPsFileException::genericException, osError);
    }
    m_position += got;
    return got;
}

char* CPsInputFile::ReadLine(char* buffer, int size) {
    if (!m_stream || !buffer || size <= 0) return nullptr;
    // One byte is kept for the terminating zero. A size of 1 leaves no room for text, so the
    // result is null.
    uint64_t limit = uint64_t(size) - 1;
    if (m_sectionMode) {
        if (m_position >= m_sectionEnd) return nullptr;
        limit = std::min(limit, m_sectionEnd - m_position);
    }
    uint64_t n = 0;
    while (n < limit) {
        int c = GetChar();
        if (c == EOF) break;
        buffer[n++] = char(c);
        if (c != '\r' && c != '\n') continue;
        // The second line end is looked for only while there is room. With size 4 and the text AB
        // CR LF, the first call returns AB CR and the LF starts the next line. In a section this
        // also stops the look-ahead from crossing its end.
        if (n < limit) {
            int next = GetChar();
            if (next == '\r' || next == '\n')
                buffer[n++] = char(next);
            else
                UngetChar(next);
        }
        break;
    }
    buffer[n] = 0;
    return n ? buffer : nullptr;
}

void CPsInputFile::UngetChar(int ch) {
    // ReadLine passes EOF here when its look-ahead finds the file end, and nothing may be pushed
    // back then. C guarantees one pushed-back character, so two calls in a row are not to be
    // relied on.
    if (!m_stream || ch == EOF || m_position == 0) return;
    if (ungetc(ch, m_stream) != EOF) --m_position;
}

uint64_t CPsInputFile::GetPosition() const {
    return m_sectionMode ? m_position - m_sectionOffset : m_position;
}

uint64_t CPsInputFile::Seek(int64_t offset, SeekPosition from) {
    if (!m_stream) throw CPsFileException(CPsFileException::badSeek, EBADF, m_path);
    const uint64_t base = m_sectionMode ? m_sectionOffset : 0;
    uint64_t origin = base;
    if (from == current)
        origin = m_position;
    else if (from == end)
        origin = m_sectionMode ? m_sectionEnd : GetLength();
    int64_t target = 0;
    // The sum is checked for overflow, and a target before the section start is refused. A target
    // past the end is accepted; Read then returns 0. In a section from 32 to 5032, a seek of -10
    // from the end goes to 5022 and returns 4990.
    if (origin > uint64_t(std::numeric_limits<int64_t>::max()) ||
        __builtin_add_overflow(int64_t(origin), offset, &target) || target < int64_t(base))
        ThrowStreamError(CPsFileException::badSeek, EINVAL);
    SeekAbsolute(uint64_t(target));
    return m_position - base;
}

uint64_t CPsInputFile::GetLength() const {
    if (m_sectionMode) return m_sectionLength;
    if (!m_stream) return 0;
    struct stat st;
    if (fstat(fileno(m_stream), &st) != 0) return 0;
    return uint64_t(st.st_size);
}
