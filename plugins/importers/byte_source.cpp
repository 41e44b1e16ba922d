// Bounded reading of an importer's source.
#include "plugins/importers/byte_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imp {

// A source is either a block of memory or a file path, and memory wins if both are given. The
// block is not copied, so it must outlive this object.
ByteSource::ByteSource(const ImpSource& source) {
    if (source.data) {
        m_data = source.data;
        m_size = source.dataSize;
        return;
    }
    Check(source.path != nullptr && *source.path != '\0', IMP_ERR_OPEN);
    uint64_t size = 0;
    m_fd = OpenRegularFile(source.path, size);
    Check(m_fd >= 0, IMP_ERR_OPEN);
    m_size = size;
}

// Returns a descriptor that the caller must close, or -1. The size is set only on success and is
// the length at the time of opening.
int OpenRegularFile(const char* path, uint64_t& size) {
    // Without blocking, so that a FIFO without writer or a device is refused at once.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

ByteSource::~ByteSource() {
    if (m_fd >= 0) ::close(m_fd);
}

// Reads at most up to the end of the source and returns the number of bytes obtained; fewer than
// asked means the end or a read error.
size_t ByteSource::ReadSome(uint64_t offset, void* buffer, size_t n) const {
    if (offset >= m_size) return 0;
    // Comparing with the remainder avoids the sum offset + n, which could overflow.
    if (n > m_size - offset) n = static_cast<size_t>(m_size - offset);
    if (m_data) {
        std::memcpy(buffer, m_data + offset, n);
        return n;
    }
    size_t done = 0;
    while (done < n) {
        // pread takes its own offset and leaves the file position alone, so several streams can
        // share one source.
        ssize_t r = ::pread(m_fd, static_cast<uint8_t*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

// The strict form: a short read is an error.
void ByteSource::ReadAt(uint64_t offset, void* buffer, size_t n) const {
    Check(ReadSome(offset, buffer, n) == n);
}

ByteStream::ByteStream(const ByteSource& source, uint64_t begin, uint64_t end)
    : m_source(source), m_pos(begin), m_end(end < source.Size() ? end : source.Size()) {
    if (m_pos > m_end) m_pos = m_end;
}

// Replaces the used-up buffer with up to 64 KiB from m_pos. False means that no byte is left.
bool ByteStream::Fill() {
    if (m_pos >= m_end) return false;
    uint64_t want = m_end - m_pos;
    if (want > 65536) want = 65536;
    m_buf.resize(static_cast<size_t>(want));
    size_t got = m_source.ReadSome(m_pos, m_buf.data(), m_buf.size());
    m_buf.resize(got);
    m_bufPos = 0;
    if (got == 0) {
        m_end = m_pos;  // the file ended early
        return false;
    }
    return true;
}

// m_pos and m_bufPos advance together, so their difference stays the source offset of the buffer's
// start, on which Seek relies.
void ByteStream::Read(void* buffer, size_t n) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (m_bufPos == m_buf.size()) Check(Fill());
        size_t take = m_buf.size() - m_bufPos;
        if (take > n) take = n;
        std::memcpy(out, m_buf.data() + m_bufPos, take);
        m_bufPos += take;
        m_pos += take;
        out += take;
        n -= take;
    }
}

void ByteStream::Skip(uint64_t n) {
    // m_pos never passes m_end, so the difference cannot wrap.
    Check(n <= m_end - m_pos);
    Seek(m_pos + n);
}

// Stays in the buffer where possible: with m_pos 1000 and m_bufPos 200 it starts at 800, and a
// target of 850 only moves the index to 50. Otherwise the buffer is emptied and the next read
// fills it; targets past the end stop at the end.
void ByteStream::Seek(uint64_t position) {
    uint64_t bufStart = m_pos - m_bufPos;
    if (position >= bufStart && position <= bufStart + m_buf.size()) {
        m_bufPos = static_cast<size_t>(position - bufStart);
        m_pos = position;
        return;
    }
    m_pos = position < m_end ? position : m_end;
    m_buf.clear();
    m_bufPos = 0;
}

}  // namespace imp
