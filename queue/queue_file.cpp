/*
 * Runs a transaction on the state file: LockAndRead takes the lock and fills the job list, the
 * caller edits jobs or header in memory, and WriteAndClose serializes them and gives up the lock.
 * The bytes kept from the read decide whether anything is written. Iterators and job pointers from
 * the list die when it is cleared, which both ends of a transaction do.
 */
#include "queue/queue_file.h"

#include "queue/spool_path.h"

#include <limits>

namespace {

constexpr std::size_t kMaxStateFile = std::size_t(64) << 20;

}  // namespace

CQueueFile::CQueueFile(const CString& spoolDir) : m_spoolDir(spoolDir) {
    // The emptiness test comes first because back() on an empty string is undefined. An empty
    // folder leaves m_statePath empty too, which the opening methods report as kQueueNoSpoolDir.
    if (!m_spoolDir.IsEmpty() && m_spoolDir.str().back() != '/') m_spoolDir += '/';
    if (!m_spoolDir.IsEmpty()) m_statePath = m_spoolDir + "$$sync$$";
}

LONG CQueueFile::NewJobId() {
    // Ids stay positive: 0 gives 1, 41 gives 42, and the largest LONG or a negative value restarts
    // at 1 instead of overflowing. The new value reaches the file only through WriteAndClose.
    m_nextId = m_nextId == std::numeric_limits<LONG>::max() || m_nextId < 0 ? 1 : m_nextId + 1;
    return m_nextId;
}

std::string CQueueFile::StoreState(LONG nextId, LONG flags, const JobList& jobs) {
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    ar << nextId << flags;
    ar.WriteCount(jobs.size());
    for (const auto& job : jobs) ar << static_cast<const CObject*>(job.get());
    // Closing flushes what the archive still buffers, so it must precede the copy of the data.
    ar.Close();
    const auto& data = memory.Data();
    return std::string(data.begin(), data.end());
}

int CQueueFile::OpenStateFile() {
    ClearJobs();
    if (m_statePath.IsEmpty()) return kQueueNoSpoolDir;
    return m_lock.TryLock(m_statePath.str(), StoreState(m_nextId, m_flags, {}));
}

int CQueueFile::LockAndRead(std::uint32_t timeoutMs) {
    ClearJobs();
    if (m_statePath.IsEmpty()) return kQueueNoSpoolDir;
    int result = m_lock.Lock(m_statePath.str(), StoreState(m_nextId, m_flags, {}), timeoutMs);
    if (result != kQueueDone) return result;
    result = ReadState();
    // A caller that gets an error here holds no lock and must not go on to edit jobs.
    if (result != kQueueDone) m_lock.Unlock();
    return result;
}

int CQueueFile::ReadState() {
    ClearJobs();
    // Emptied first so that an empty file compares as changed later and receives its header.
    m_readBytes.clear();
    std::string bytes;
    if (m_lock.ReadAll(bytes, kMaxStateFile) != kQueueDone) {
        m_lastReadError = "the state file cannot be read";
        return kQueueFileError;
    }
    if (bytes.empty()) return kQueueDone;  // created by a writer that has not stored its header yet

    CMemFile memory(bytes.data(), bytes.size());
    CArchive ar(&memory, CArchive::load);
    // Parsed into locals, so a failure at the third job reports 2 jobs and leaves the header
    // members as they were.
    LONG nextId = 0, flags = 0;
    JobList jobs;
    try {
        ar >> nextId >> flags;
        std::uint64_t count = ar.ReadCount();
        for (std::uint64_t i = 0; i < count; ++i) {
            CQueueJob* job = nullptr;
            ar >> job;
            // A reference back to a job read before would own that job twice.
            bool held = false;
            for (const auto& other : jobs) held = held || other.get() == job;
            if (!job || held) throw CArchiveException(CArchiveException::badIndex);
            jobs.emplace_back(job);
        }
    } catch (const CException& error) {
        m_lastReadError = FormatString("%s (after %zu jobs)", error.what(), jobs.size());
        return kQueueFileError;
    }
    m_nextId = nextId;
    m_flags = flags;
    m_jobs = std::move(jobs);
    m_readBytes = std::move(bytes);
    m_lastReadError.Empty();
    return kQueueDone;
}

int CQueueFile::WriteAndClose() {
    if (!m_lock.IsLocked()) {
        ClearJobs();
        return kQueueFileError;
    }
    // Must run before ClearJobs, or the file would be stored without its jobs.
    std::string bytes = StoreState(m_nextId, m_flags, m_jobs);
    ClearJobs();
    if (bytes == m_readBytes) return m_lock.Unlock();
    return m_lock.ReplaceAndUnlock(bytes);
}

int CQueueFile::CloseStateFile() {
    ClearJobs();
    return m_lock.Unlock();
}

int CQueueFile::CheckAccess(std::uint32_t timeoutMs) {
    int result = LockAndRead(timeoutMs);
    if (result != kQueueDone) return result;
    return WriteAndClose();
}

CQueueFile::JobList::iterator CQueueFile::FindJob(LONG id) {
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
        if ((*it)->GetId() == id) return it;
    return m_jobs.end();
}

void CQueueFile::DeleteOwnedFile(const CQueueJob& job) const {
    if (job.GetFlags() & kJobOwnsFile) DeleteSpoolFile(m_spoolDir, job.GetPath());  // a failure is ignored
}

bool CQueueFile::GetPrintFileSize(const CString& path, std::int64_t& size) const {
    return GetSpoolFileSize(m_spoolDir, path, size);
}
