// CJobQueue: every operation on the jobs of a queue, each one locked transaction on the state file.
// A process-local semaphore serialises the threads of this process (window and print thread);
// the state file's lock serialises processes and computers. The order is always semaphore, then file.
#pragma once

#include "queue/queue_file.h"

#include <functional>
#include <mutex>

class CJobQueue : public CQueueFile {
public:
    // Called for each job in queue order while the file is held; the job is valid only then.
    using EnumCallback = std::function<void(const CQueueJob& job, int index)>;
    // Runs the job properties dialog on a copy of the job; true for OK.
    using EditDialog = std::function<bool(CQueueJob& copy)>;

    CJobQueue(const CString& spoolDir, std::uint32_t timeoutMs) : CQueueFile(spoolDir), m_timeoutMs(timeoutMs) {}

    int SetKeepJobs(bool keep);
    int IsDeleteRequested(LONG id, bool& requested);
    int TakeNextJob(LONG& id, CString& path, std::int64_t& size);
    int StoreProgress(LONG id, std::int64_t bytesSent);
    int NextCopy(LONG id);
    // Done; the job goes with its owned file when it is to be deleted after printing or its
    // deletion was requested, else it moves to the tail (the hold list).
    int JobPrinted(LONG id);
    int JobFailed(LONG id);
    // A send that ended on a deletion request: the job goes with its owned file.
    int JobDeleted(LONG id);
    // A send that was stopped: the job is Ready again and keeps its file.
    int JobStopped(LONG id);
    int MoveJob(LONG id, LONG beforeId);
    int MoveJobUp(LONG id);
    int MoveJobDown(LONG id);
    int EditJobProperties(LONG id, const EditDialog& dialog);
    int HoldJob(LONG id, LONG beforeId);
    int ReprintJob(LONG id, LONG beforeId);
    int DeleteJob(LONG id, const char* user = nullptr);
    int EnumJobs(const EnumCallback& callback);
    int AddJob(const CString& title, const CString& path, bool hold);

private:
    // Semaphore, LockAndRead, change, WriteAndClose (which writes only what changed), release.
    template <class Change>
    int Transact(Change change, std::uint32_t timeoutMs);
    template <class Change>
    int Transact(Change change) {
        return Transact(change, m_timeoutMs);
    }
    // The change made on the job with that id; 3 when it is missing.
    template <class Change>
    int WithJob(LONG id, Change change);
    // Takes the job out of the list and puts it back at its new place.
    void Place(JobList::iterator job, LONG beforeId);
    void Remove(JobList::iterator job);

    std::timed_mutex m_semaphore;
    std::uint32_t m_timeoutMs;
};
