// CQueueFile: the spool folder of one queue and the jobs of its state file "$$sync$$" while a
// transaction holds it. Between transactions no job is kept: every access locks the file
// (CStateFileLock), reads it whole, changes the list and writes it back whole, only when its bytes
// changed. The byte layout is in docs/formats/spool-state.md.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/state_file_lock.h"
#include "queue/queue_job.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// Results of the queue's operations.
enum QueueResult : int {
    kQueueDone = 0,
    kQueueBusy = 1,
    kQueueNoSpoolDir = 2,  // the spool folder or its network path is missing
    kQueueJobNotFound = 3,
    kQueueNotOwner = 4,
    kQueueFileError = 5,
    kQueueNoCopy = 6,
};

enum QueueFlags : LONG {
    kQueueKeepJobs = 0x1,
};

class CQueueFile {
public:
    using JobList = std::list<std::unique_ptr<CQueueJob>>;

    // A trailing "/" is added to a folder given without one; the file is not touched.
    explicit CQueueFile(const CString& spoolDir);
    virtual ~CQueueFile() = default;
    CQueueFile(const CQueueFile&) = delete;
    CQueueFile& operator=(const CQueueFile&) = delete;

    const CString& GetSpoolDir() const { return m_spoolDir; }
    const CString& GetStatePath() const { return m_statePath; }
    LONG GetNextId() const { return m_nextId; }
    LONG GetQueueFlags() const { return m_flags; }
    void SetQueueFlags(LONG flags) { m_flags = flags; }

    LONG NewJobId();

    // One attempt to lock the state file; a missing one is created with the header held in memory
    // and no jobs. 0, 1 busy, 2 missing folder, 5.
    int OpenStateFile();
    // Attempts until the time-out, then reads the file. A file that cannot be read whole is a file
    // error: the lock ends, the list stays empty and nothing is written back.
    int LockAndRead(std::uint32_t timeoutMs);
    // Replaces the file when the header or the list changed since the read; ends the lock and
    // empties the list in every case.
    int WriteAndClose();
    // Ends the lock without writing; empties the list.
    int CloseStateFile();
    // LockAndRead, then WriteAndClose; creates a missing state file.
    int CheckAccess(std::uint32_t timeoutMs);

    void ClearJobs() { m_jobs.clear(); }
    JobList& Jobs() { return m_jobs; }
    JobList::iterator FindJob(LONG id);

    // Deletes the job's print file when the job owns it and it is one the queue may touch.
    void DeleteOwnedFile(const CQueueJob& job) const;
    // The size of a print file of this spool folder.
    bool GetPrintFileSize(const CString& path, std::int64_t& size) const;

    // Why the last read failed, for the window that reports it.
    const CString& GetLastReadError() const { return m_lastReadError; }

    // The bytes of a state file with this header and these jobs.
    static std::string StoreState(LONG nextId, LONG flags, const JobList& jobs);

private:
    int ReadState();

    LONG m_nextId = 0;
    LONG m_flags = 0;
    CString m_spoolDir;
    CString m_statePath;
    CStateFileLock m_lock;
    JobList m_jobs;
    std::string m_readBytes;
    CString m_lastReadError;
};
