/*
 * Turns job states, sizes and progress into what the queue window shows, and a drop between lists
 * into a job queue operation. CollectJobLines copies each job into a JobLine through the small
 * text functions, so the window needs no access to the state file afterwards. ApplyDrop goes the
 * other way and passes the move, hold or reprint to the queue.
 */
#include "queue/job_display.h"

#include "queue/job_queue.h"

#include <sys/statvfs.h>

// Finished and failed jobs, and those in a state not named here, land in the hold list, so no job
// disappears from view.
JobListKind JobListForState(LONG state) {
    switch (state) {
    case kJobPrinting: return kPrintList;
    case kJobAdding:
    case kJobReady: return kWaitList;
    default: return kHoldList;
    }
}

unsigned JobStateTextId(const CQueueJob& job) {
    switch (job.GetState()) {
    case kJobError: return IDS_JOB_ERROR;
    case kJobAdding: return IDS_JOB_ADDING;
    case kJobReady: return IDS_JOB_READY;
    case kJobPrinting: return job.IsDeleteRequested() ? IDS_JOB_DELETING : IDS_JOB_PRINTING;
    case kJobDone: return IDS_JOB_DONE;
    default: return 0;
    }
}

namespace {

CString KilobyteText(std::int64_t kilobytes) {
    CString text;
    text.Format("%lld KB", static_cast<long long>(kilobytes));
    return text;
}

}  // namespace

// Truncates where the properties dialog rounds: 1536 bytes show as "1 KB" here and as "2 KB"
// there. A file of 1 to 1023 bytes shows "0 KB", while an empty text means size 0.
CString JobListSizeText(std::int64_t size) { return size == 0 ? CString() : KilobyteText(size / 1024); }

CString JobPropSizeText(std::int64_t size) { return size == 0 ? CString() : KilobyteText((size + 512) / 1024); }

CString JobProgressText(const CQueueJob& job) {
    LONG copy = 0;
    int percent = 0;
    CString text;
    if (!job.GetProgress(copy, percent)) return text;
    if (job.GetCopies() == 1)
        text.Format("%d%%", percent);
    else
        text.Format("Copy %d: %d%%", static_cast<int>(copy), percent);
    return text;
}

int CollectJobLines(CJobQueue& queue, std::vector<JobLine>& lines) {
    std::vector<JobLine> collected;
    // The job reference is valid only during the callback, so every value is copied into the line.
    int result = queue.EnumJobs([&](const CQueueJob& job, int) {
        JobLine line;
        line.id = job.GetId();
        line.list = JobListForState(job.GetState());
        line.stateTextId = JobStateTextId(job);
        line.title = job.GetTitle();
        line.owner = job.GetOwner();
        line.size = JobListSizeText(job.GetSize());
        line.copies.Format("%d", static_cast<int>(job.GetCopies()));
        line.progress = JobProgressText(job);
        collected.push_back(std::move(line));
    });
    // A failed enumeration drops the partial result and leaves the caller's lines alone.
    if (result == kQueueDone) lines = std::move(collected);
    return result;
}

// Within one list a drop only changes the order; from wait to hold it holds the job, and from hold
// to wait it prints it again. The print list neither gives nor takes jobs.
DropAction DropActionFor(JobListKind source, JobListKind target) {
    bool sourceOk = source == kWaitList || source == kHoldList;
    bool targetOk = target == kWaitList || target == kHoldList;
    if (!sourceOk || !targetOk) return DropAction::none;
    if (source == target) return DropAction::move;
    return source == kWaitList ? DropAction::hold : DropAction::reprint;
}

int ApplyDrop(CJobQueue& queue, JobListKind source, JobListKind target, LONG id, LONG targetId) {
    switch (DropActionFor(source, target)) {
    case DropAction::hold: return queue.HoldJob(id, targetId);
    case DropAction::reprint: return queue.ReprintJob(id, targetId);
    case DropAction::move: return queue.MoveJob(id, targetId);
    case DropAction::none: break;
    }
    return kQueueDone;
}

// The limits are exclusive: exactly 1024 KB still reads "1024 KB". 5242880 bytes are 5120 KB and
// give "5.00 MB".
CString FreeSpaceText(double bytes) {
    double kb = bytes / 1024.0;
    CString amount;
    if (kb > 1048576.0)
        amount.Format("%.2f GB", kb / 1048576.0);
    else if (kb > 1024.0)
        amount.Format("%.2f MB", kb / 1024.0);
    else
        amount.Format("%d KB", static_cast<int>(kb));
    return amount + " available";
}

bool GetFreeDiskSpace(const CString& folder, double& bytes) {
    struct statvfs fs = {};
    if (folder.IsEmpty() || ::statvfs(folder.c_str(), &fs) != 0) return false;
    // f_bavail counts blocks open to unprivileged users, in units of f_frsize. Converting before
    // multiplying avoids integer overflow on large disks.
    bytes = double(fs.f_bavail) * double(fs.f_frsize);
    return true;
}
