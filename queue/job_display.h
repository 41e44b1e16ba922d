// What the queue window shows of the jobs: the list a job belongs in, its column texts, and the
// meaning of a job dropped from one list onto another. No window code: the view fills its lists
// from the lines collected here.
#pragma once

#include "platform/base/cstring.h"
#include "queue/queue_job.h"

#include <cstdint>
#include <vector>

class CJobQueue;

enum JobListKind : int { kPrintList = 0, kWaitList = 1, kHoldList = 2, kNoList = -1 };

// String ids of the state texts.
enum : unsigned {
    IDS_JOB_DELETING = 6150,
    IDS_JOB_ERROR = 6151,
    IDS_JOB_ADDING = 6152,
    IDS_JOB_READY = 6153,
    IDS_JOB_PRINTING = 6154,
    IDS_JOB_DONE = 6156,
};

JobListKind JobListForState(LONG state);
// The id of the job's state text; 0 for a state without one.
unsigned JobStateTextId(const CQueueJob& job);
// "n KB" of the size truncated to kilobytes, or empty for 0 bytes.
CString JobListSizeText(std::int64_t size);
// "n KB" of the size rounded to kilobytes, or empty for 0 bytes (properties dialog).
CString JobPropSizeText(std::int64_t size);
// Empty when nothing prints; "40%" for a single copy; "Copy 2: 40%" otherwise.
CString JobProgressText(const CQueueJob& job);

// One line of a list, copied out of the state file.
struct JobLine {
    LONG id = 0;
    JobListKind list = kNoList;
    unsigned stateTextId = 0;
    CString title, owner, size, copies, progress;
};

// Enumerates the jobs into lines; the lines are replaced only when the enumeration succeeds, so a
// busy state file leaves the previous lines as they were. Gives the job queue's result.
int CollectJobLines(CJobQueue& queue, std::vector<JobLine>& lines);

enum class DropAction { none, hold, reprint, move };
// What a job dragged from one list and dropped on another means; only the wait and hold lists take
// part.
DropAction DropActionFor(JobListKind source, JobListKind target);
// Runs the drop: the job is placed before the target job (0: at the tail). kQueueDone when there is
// nothing to do.
int ApplyDrop(CJobQueue& queue, JobListKind source, JobListKind target, LONG id, LONG targetId);

// "3.00 GB available", "5.00 MB available", "512 KB available".
CString FreeSpaceText(double bytes);
// The bytes available to this user on the file system of the folder; false when it cannot be asked.
bool GetFreeDiskSpace(const CString& folder, double& bytes);
