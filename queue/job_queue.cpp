/*
 * Carries out each queue operation as a function that Transact runs between reading and writing
 * the state file, with WithJob looking up the job first. List order is print order: TakeNextJob
 * puts the job it starts at the head, and finished or failed jobs that are kept go to the tail.
 * The print thread takes a job, stores its progress and copies, and ends it with one of
 * JobPrinted, JobFailed, JobDeleted or JobStopped. The window's operations may come between any
 * two of these steps, so nothing read in one transaction can be relied on in the next.
 */
#include "queue/job_queue.h"

#include <chrono>
#include <iterator>

namespace {
// Listing the jobs gives up quickly with kQueueBusy instead of making its caller wait the full
// timeout.
constexpr std::uint32_t kEnumTimeoutMs = 20;
}

template <class Change>
int CJobQueue::Transact(Change change, std::uint32_t timeoutMs) {
    // The semaphore is not recursive, so a change must not call another public operation of this
    // queue. The timeout is applied to the semaphore and then handed on to LockAndRead for the
    // file.
    std::unique_lock<std::timed_mutex> lock(m_semaphore, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs))) return kQueueBusy;
    int result = LockAndRead(timeoutMs);
    if (result != kQueueDone) return result;
    result = change();
    // Runs whatever the change returned, because it also closes the state file.
    WriteAndClose();
    return result;
}

// The lookup happens inside the transaction because another process may have removed the job since
// the caller saw its id. The iterator must not be kept after the change returns.
template <class Change>
int CJobQueue::WithJob(LONG id, Change change) {
    return Transact([&]() -> int {
        auto job = FindJob(id);
        if (job == Jobs().end()) return kQueueJobNotFound;
        return change(job);
    });
}

void CJobQueue::Place(JobList::iterator job, LONG beforeId) {
    JobList& jobs = Jobs();
    // The job is moved out first, since erasing the list entry would destroy it.
    std::unique_ptr<CQueueJob> taken = std::move(*job);
    jobs.erase(job);
    // A beforeId of 0, or of a job that has gone, means the tail.
    auto before = beforeId ? FindJob(beforeId) : jobs.end();
    // Nothing is placed ahead of the printing job: with P printing in P, A, B, placing B before P
    // gives P, B, A.
    if (before != jobs.end() && (*before)->GetState() == kJobPrinting) ++before;
    jobs.insert(before, std::move(taken));
}

void CJobQueue::Remove(JobList::iterator job) {
    // The file goes first, because erasing the entry destroys the job that names it.
    DeleteOwnedFile(**job);
    Jobs().erase(job);
}

// Affects jobs added later, as AddJob reads this flag; the jobs already in the queue keep their
// own setting.
int CJobQueue::SetKeepJobs(bool keep) {
    return Transact([&]() -> int {
        SetQueueFlags(keep ? (GetQueueFlags() | kQueueKeepJobs) : (GetQueueFlags() & ~LONG(kQueueKeepJobs)));
        return kQueueDone;
    });
}

int CJobQueue::IsDeleteRequested(LONG id, bool& requested) {
    return WithJob(id, [&](JobList::iterator job) {
        requested = (*job)->IsDeleteRequested();
        return kQueueDone;
    });
}

int CJobQueue::TakeNextJob(LONG& id, CString& path, std::int64_t& size) {
    return Transact([&]() -> int {
        JobList& jobs = Jobs();
        for (auto job = jobs.begin(); job != jobs.end(); ++job) {
            LONG state = (*job)->GetState();
            // The printing job stands at the head, so the scan meets it before any ready job.
            if (state == kJobPrinting) return kQueueJobNotFound;  // one job prints at a time
            if (state != kJobReady) continue;
            (*job)->StartPrinting(id, path, size);
            // Splicing relinks the entry without copying it. Done 5, Ready 7, Ready 8 becomes 7,
            // 5, 8, with 7 printing.
            jobs.splice(jobs.begin(), jobs, job);
            return kQueueDone;
        }
        return kQueueJobNotFound;
    });
}

int CJobQueue::StoreProgress(LONG id, std::int64_t bytesSent) {
    return WithJob(id, [&](JobList::iterator job) {
        (*job)->SetBytesSent(bytesSent);
        return kQueueDone;
    });
}

int CJobQueue::NextCopy(LONG id) {
    return WithJob(id, [&](JobList::iterator job) { return (*job)->NextCopy() ? kQueueDone : kQueueNoCopy; });
}

int CJobQueue::JobPrinted(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        (*job)->SetDone();
        if ((*job)->GetFlags() & (kJobDeleteAfterPrinting | kJobDeleteRequested))
            Remove(job);
        else
            Jobs().splice(Jobs().end(), Jobs(), job);
        return kQueueDone;
    });
}

// A failed job stays in the queue with its file, even if it was marked for deletion after
// printing.
int CJobQueue::JobFailed(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        (*job)->SetError();
        Jobs().splice(Jobs().end(), Jobs(), job);
        return kQueueDone;
    });
}

int CJobQueue::JobDeleted(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        Remove(job);
        return kQueueDone;
    });
}

int CJobQueue::JobStopped(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        // A job no longer printing is left as it is. A stopped one keeps its place in the list, so
        // from the head it is the first to be taken again.
        if ((*job)->GetState() == kJobPrinting) (*job)->SetStopped();
        return kQueueDone;
    });
}

int CJobQueue::MoveJob(LONG id, LONG beforeId) {
    // Without this test Place would take the job out, fail to find it as its own target and put it
    // at the tail.
    if (id == beforeId) return kQueueDone;
    return WithJob(id, [&](JobList::iterator job) {
        Place(job, beforeId);
        return kQueueDone;
    });
}

int CJobQueue::MoveJobUp(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        if (job == Jobs().begin()) return kQueueDone;
        auto previous = std::prev(job);
        // The job changes places with the one before it unless that one is printing.
        if ((*previous)->GetState() != kJobPrinting) Jobs().splice(previous, Jobs(), job);
        return kQueueDone;
    });
}

int CJobQueue::MoveJobDown(LONG id) {
    return WithJob(id, [&](JobList::iterator job) {
        auto next = std::next(job);
        if (next == Jobs().end() || (*job)->GetState() == kJobPrinting) return kQueueDone;
        // splice inserts before the given position, so the target is the entry after the next one:
        // moving A down in A, B, C inserts it before C and gives B, A, C.
        Jobs().splice(std::next(next), Jobs(), job);
        return kQueueDone;
    });
}

// Uses two transactions with the dialog between them, so that neither lock is held while the user
// thinks. If the job is removed meanwhile, the second one gives kQueueJobNotFound. Cancelling
// gives kQueueDone with nothing stored.
int CJobQueue::EditJobProperties(LONG id, const EditDialog& dialog) {
    std::unique_ptr<CQueueJob> copy;
    int result = WithJob(id, [&](JobList::iterator job) {
        copy = std::make_unique<CQueueJob>(**job);
        return kQueueDone;
    });
    if (result != kQueueDone) return result;
    const CQueueJob before = *copy;
    if (!dialog(*copy)) return kQueueDone;
    // Only what the dialog changed goes back, so that changes made meanwhile (a deletion request,
    // the progress) survive.
    const bool keepChanged = ((before.GetFlags() ^ copy->GetFlags()) & kJobDeleteAfterPrinting) != 0;
    const bool copiesChanged = before.GetCopies() != copy->GetCopies();
    if (!keepChanged && !copiesChanged) return kQueueDone;
    return WithJob(id, [&](JobList::iterator job) {
        // SetKeep is the inverse of the flag: kJobDeleteAfterPrinting set means keep is false.
        if (keepChanged) (*job)->SetKeep((copy->GetFlags() & kJobDeleteAfterPrinting) == 0);
        if (copiesChanged) (*job)->SetCopies(copy->GetCopies());
        return kQueueDone;
    });
}

int CJobQueue::HoldJob(LONG id, LONG beforeId) {
    return WithJob(id, [&](JobList::iterator job) {
        // Only a ready job can be held; in any other state the call changes nothing and still
        // gives kQueueDone.
        if ((*job)->GetState() != kJobReady) return kQueueDone;
        (*job)->SetDone();
        Place(job, beforeId);
        return kQueueDone;
    });
}

int CJobQueue::ReprintJob(LONG id, LONG beforeId) {
    return WithJob(id, [&](JobList::iterator job) {
        (*job)->SetReady([this](const CString& path, std::int64_t& size) { return GetPrintFileSize(path, size); });
        Place(job, beforeId);
        return kQueueDone;
    });
}

// kQueueDone does not prove that the job is gone: a printing job stays listed until the print
// thread ends it, and one still being added is left untouched.
int CJobQueue::DeleteJob(LONG id, const char* user) {
    return WithJob(id, [&](JobList::iterator job) {
        if (!(*job)->IsOwner(user)) return kQueueNotOwner;
        switch ((*job)->GetState()) {
        case kJobPrinting:
            (*job)->RequestDelete();  // the print thread ends the send and removes the job
            break;
        case kJobAdding:
            break;  // its writer still holds the print file
        default:
            Remove(job);
        }
        return kQueueDone;
    });
}

// The callback runs with the semaphore and the file held, so it should be short and must not call
// back into the queue.
int CJobQueue::EnumJobs(const EnumCallback& callback) {
    return Transact(
        [&]() -> int {
            int index = 0;
            for (const auto& job : Jobs()) callback(*job, index++);
            return kQueueDone;
        },
        kEnumTimeoutMs);
}

int CJobQueue::AddJob(const CString& title, const CString& path, bool hold) {
    return Transact([&]() -> int {
        // The new id is drawn inside the transaction, under the same lock that covers adding the
        // job to the list.
        auto job = std::make_unique<CQueueJob>(NewJobId(), path, title, 1, nullptr, false);
        if (GetQueueFlags() & kQueueKeepJobs) job->SetKeep(true);
        job->SetReady([this](const CString& file, std::int64_t& size) { return GetPrintFileSize(file, size); });
        // Holding comes after SetReady, so a held job has been through the same preparation as a
        // waiting one and differs only in its final state.
        if (hold) job->SetDone();
        Jobs().push_back(std::move(job));
        return kQueueDone;
    });
}
