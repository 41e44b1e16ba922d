// The pixel store of a decoded bitmap, in memory or in a mapped temporary file.
#include "platform/image/bitmap_store.h"

#include "platform/base/system_info.h"
#include "platform/base/temp_file_mgr.h"
#include "plugins/sdk/importer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int CBitmapStore::Allocate(std::uint64_t rowBytes, std::uint32_t rows, std::uint64_t memoryLimit, const char* folder) {
    Free();
    if (rowBytes == 0 || rows == 0) return IMP_ERR_MEMORY;
    if (rowBytes > UINT64_MAX / rows) return IMP_ERR_MEMORY;
    const std::uint64_t size = rowBytes * rows;

    if (size <= memoryLimit) {
        void* p = size <= SIZE_MAX ? std::calloc(static_cast<size_t>(size), 1) : nullptr;
        if (!p) return IMP_ERR_MEMORY;
        m_base = static_cast<std::uint8_t*>(p);
        m_kind = Kind::Memory;
    } else {
        std::uint64_t free = 0;
        if (!GetPathFreeSpace(folder, free) || free < size) return IMP_ERR_DISK;
        CTempFileMgr store(folder);  // removes the file again below, or on any failure
        CString path = store.GenFileNameAndAlloc("$Bits");
        if (path.IsEmpty()) return IMP_ERR_DISK;
        int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0) return IMP_ERR_DISK;
        // Reserve the blocks, so that a full disk is an error now and not a fault while decoding.
        int r = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (r == EOPNOTSUPP || r == EINVAL) r = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
        void* p = r == 0 ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        ::close(fd);
        // The mapping keeps the data; without a name the file cannot outlive the process.
        store.DeleteAll();
        if (p == MAP_FAILED) return r != 0 ? IMP_ERR_DISK : IMP_ERR_MEMORY;
        m_base = static_cast<std::uint8_t*>(p);
        m_kind = Kind::Mapped;
        m_resident.clear();
    }
    m_size = size;
    m_rowBytes = rowBytes;
    m_rows = rows;
    return 0;
}

void CBitmapStore::Free() {
    if (m_kind == Kind::Memory) std::free(m_base);
    if (m_kind == Kind::Mapped) ::munmap(m_base, static_cast<size_t>(m_size));
    m_kind = Kind::None;
    m_base = nullptr;
    m_size = m_rowBytes = 0;
    m_rows = 0;
    m_resident.clear();
    m_residentLimit = kResidentChunks;
    m_evictions = 0;
}

void CBitmapStore::KeepRowsResident(std::uint32_t rows) {
    if (rows == 0 || m_rowBytes == 0) return;
    if (rows > m_rows) rows = m_rows;
    // A band that does not start on a chunk boundary reaches into one chunk more.
    const std::uint64_t chunks = (std::uint64_t(rows) * m_rowBytes + kChunk - 1) / kChunk + 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (chunks > std::uint64_t(m_residentLimit)) m_residentLimit = int(chunks < 0x7FFFFFFF ? chunks : 0x7FFFFFFF);
}

void CBitmapStore::Touch(std::uint64_t offset) {
    const std::uint64_t first = offset / kChunk;
    const std::uint64_t last = (offset + m_rowBytes - 1) / kChunk;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::uint64_t c = first; c <= last; ++c) Resident(c);
}

// Moves the chunk to the front of the resident list; the chunk that falls off the end leaves memory.
void CBitmapStore::Resident(std::uint64_t chunk) {
    if (!m_resident.empty() && m_resident.front() == chunk) return;
    size_t i = 0;
    while (i < m_resident.size() && m_resident[i] != chunk) ++i;
    if (i == m_resident.size()) {
        if (m_resident.size() >= size_t(m_residentLimit)) {
            const std::uint64_t old = m_resident.back();
            const std::uint64_t begin = old * kChunk;
            const std::uint64_t length = begin + kChunk <= m_size ? kChunk : m_size - begin;
            // Shared file pages: the data stays in the file and the page cache.
            ::madvise(m_base + begin, static_cast<size_t>(length), MADV_DONTNEED);
            ++m_evictions;
            m_resident.back() = chunk;
            i = m_resident.size() - 1;
        } else {
            m_resident.push_back(chunk);
            i = m_resident.size() - 1;
        }
    }
    for (; i > 0; --i) m_resident[i] = m_resident[i - 1];
    m_resident[0] = chunk;
}
