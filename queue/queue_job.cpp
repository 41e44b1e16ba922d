/*
 * Writes a job's record to the state file's archive and reads it back, and moves it through its
 * states. StartPrinting fills in what the print thread needs, NextCopy advances while copies
 * remain, and SetDone, SetError or SetStopped ends the send. These three set the current copy and
 * the bytes sent back to zero, so a later send does not begin with old progress.
 */
#include "queue/queue_job.h"

#include <pwd.h>
#include <unistd.h>

IMPLEMENT_SERIAL(CQueueJob, CObject, 2)

namespace {

// 64-bit numbers are two DWORDs in the file, the low one first.
void StoreInt64(CArchive& ar, std::int64_t value) {
    // 0x100000002 is stored as 2, then 1.
    ar << DWORD(std::uint64_t(value) & 0xFFFFFFFFu) << DWORD(std::uint64_t(value) >> 32);
}

std::int64_t LoadInt64(CArchive& ar) {
    DWORD low = 0, high = 0;
    ar >> low >> high;
    return std::int64_t((std::uint64_t(high) << 32) | low);
}

}  // namespace

CQueueJob::CQueueJob(LONG id, const CString& path, const CString& title, LONG copies, const char* owner,
                     bool ownsFile)
    : m_id(id),
      m_flags(DWORD(kJobDeleteAfterPrinting) | (ownsFile ? DWORD(kJobOwnsFile) : 0u)),
      m_title(title),
      m_state(kJobAdding),
      m_owner(owner ? CString(owner) : CurrentUserName()),
      m_copies(copies),
      m_path(path) {}

// The archive holds no field names, so both branches must keep the same order and types. One field
// out of step shifts everything read after it.
void CQueueJob::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_id << m_flags << m_title << m_state << m_owner << m_copies << m_path;
        StoreInt64(ar, m_size);
        ar << m_currentCopy;
        StoreInt64(ar, m_bytesSent);
    } else {
        ar >> m_id >> m_flags >> m_title >> m_state >> m_owner >> m_copies >> m_path;
        m_size = LoadInt64(ar);
        ar >> m_currentCopy;
        m_bytesSent = LoadInt64(ar);
    }
}

CString CQueueJob::CurrentUserName() {
    std::string name;
    if (passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) name = entry->pw_name;
    if (name.size() > 127) name.resize(127);
    return CString(name);
}

void CQueueJob::SetKeep(bool keep) {
    if (keep)
        m_flags &= ~DWORD(kJobDeleteAfterPrinting);
    else
        m_flags |= kJobDeleteAfterPrinting;
}

bool CQueueJob::IsOwner(const char* user) const {
    return m_owner == (user ? CString(user) : CurrentUserName());
}

bool CQueueJob::GetProgress(LONG& copy, int& percent) const {
    if (m_state != kJobPrinting || m_size <= 0) return false;
    copy = m_currentCopy;
    // 1500 of 2000 bytes gives 75. The share is not cut at 100; the upper bound only keeps the
    // conversion within the range of int.
    double share = double(m_bytesSent) / double(m_size) * 100.0;
    percent = share <= 0 ? 0 : share >= 1e9 ? 1000000000 : int(share);
    return true;
}

void CQueueJob::StartPrinting(LONG& id, CString& path, std::int64_t& size) {
    m_currentCopy = 1;
    m_state = kJobPrinting;
    id = m_id;
    path = m_path;
    size = m_size;
}

bool CQueueJob::NextCopy() {
    // Three copies give true at copies 1 and 2 and false at 3. A count of zero or less still means
    // one pass, because StartPrinting begins at 1.
    if (m_currentCopy >= m_copies) return false;
    m_bytesSent = 0;
    ++m_currentCopy;
    return true;
}

void CQueueJob::SetDone() {
    m_state = kJobDone;
    m_currentCopy = 0;
    m_bytesSent = 0;
}

void CQueueJob::SetError() {
    m_state = kJobError;
    m_currentCopy = 0;
    m_bytesSent = 0;
}

void CQueueJob::SetStopped() {
    m_state = kJobReady;
    m_currentCopy = 0;
    m_bytesSent = 0;
}
