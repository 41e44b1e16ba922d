// CQueueJob: one job of a spool folder as the shared state file holds it (class "CQueueJob",
// schema 2; docs/formats/spool-state.md). The operations change only the record in memory; the
// job queue runs them inside its transactions.
#pragma once

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <cstdint>

enum QueueJobState : LONG {
    kJobNone = 0,  // only an empty record before it is read
    kJobError = 1,
    kJobAdding = 2,
    kJobReady = 3,
    kJobPrinting = 4,
    kJobDone = 5,
};

enum QueueJobFlags : DWORD {
    kJobDeleteAfterPrinting = 0x1,
    kJobOwnsFile = 0x2,  // the print file belongs to the queue and goes with the job
    kJobDeleteRequested = 0x4,
};

class CQueueJob : public CObject {
    DECLARE_SERIAL(CQueueJob)
public:
    CQueueJob() = default;
    CQueueJob(LONG id, const CString& path, const CString& title, LONG copies, const char* owner, bool ownsFile);
    CQueueJob(const CQueueJob& other) = default;
    CQueueJob& operator=(const CQueueJob& other) = default;

    void Serialize(CArchive& ar) override;

    LONG GetId() const { return m_id; }
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    const CString& GetTitle() const { return m_title; }
    LONG GetState() const { return m_state; }
    const CString& GetOwner() const { return m_owner; }
    LONG GetCopies() const { return m_copies; }
    void SetCopies(LONG copies) { m_copies = copies; }
    const CString& GetPath() const { return m_path; }
    std::int64_t GetSize() const { return m_size; }
    void SetSize(std::int64_t size) { m_size = size; }
    LONG GetCurrentCopy() const { return m_currentCopy; }
    std::int64_t GetBytesSent() const { return m_bytesSent; }

    bool IsDeleteRequested() const { return (m_flags & kJobDeleteRequested) != 0; }
    void RequestDelete() { m_flags |= kJobDeleteRequested; }

    // keep true clears "delete after printing", keep false sets it.
    void SetKeep(bool keep);
    // Compares the owner name byte for byte with user (the current user when null). The name is
    // whatever the job's writer stored: nobody vouches for it, so this check only guards against
    // mistakes, not against other users.
    bool IsOwner(const char* user = nullptr) const;
    // Only while printing and with a known size: the copy and the percentage sent (truncated).
    bool GetProgress(LONG& copy, int& percent) const;
    // An Adding job takes its size from the print file when the file is there (found by
    // sizeOf, which gives false when it cannot tell); then the state becomes Ready.
    template <class SizeOf>
    void SetReady(SizeOf sizeOf) {
        std::int64_t size = 0;
        if (m_state == kJobAdding && sizeOf(m_path, size)) m_size = size;
        m_state = kJobReady;
    }
    void StartPrinting(LONG& id, CString& path, std::int64_t& size);
    void SetBytesSent(std::int64_t bytes) { m_bytesSent = bytes; }
    bool NextCopy();
    void SetDone();
    void SetError();
    // Back to Ready after a send that was stopped before it ended.
    void SetStopped();
    void SetTitle(const CString& title) { m_title = title; }
    void SetState(LONG state) { m_state = state; }

    // The user this process runs as (at most 127 bytes, the width the file's writers use).
    static CString CurrentUserName();

private:
    LONG m_id = 0;
    DWORD m_flags = kJobDeleteAfterPrinting | kJobOwnsFile;
    CString m_title;
    LONG m_state = kJobNone;
    CString m_owner;
    LONG m_copies = 0;
    CString m_path;
    std::int64_t m_size = 0;
    LONG m_currentCopy = 0;
    std::int64_t m_bytesSent = 0;
};
