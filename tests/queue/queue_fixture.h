// A spool folder for the queue's tests, jobs seeded straight into its state file, and a byte
// builder for state files written the way other writers write them.
#pragma once

#include "queue/job_queue.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

struct JobSpec {
    LONG id;
    LONG state;
    DWORD flags = kJobDeleteAfterPrinting | kJobOwnsFile;
    LONG copies = 1;
    const char* owner = nullptr;  // null: the current user
    std::string file{};           // a name in the spool folder; created with fileBytes when not empty
    std::string fileBytes = "print data";
};

class SpoolFolder {
public:
    CString Dir() const { return CString(m_dir.path().string()); }
    std::string File(const std::string& name) const { return m_dir.file(name); }
    std::string StatePath() const { return m_dir.file("$$sync$$"); }
    std::string StateBytes() const { return ReadWholeFile(StatePath()); }
    ino_t StateInode() const {
        struct stat st = {};
        ::stat(StatePath().c_str(), &st);
        return st.st_ino;
    }

    // Writes the jobs (in this order) as the whole state file, with next id = the largest id.
    void Seed(const std::vector<JobSpec>& jobs, LONG queueFlags = 0) {
        CQueueFile file(Dir());
        ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
        file.Jobs().clear();
        LONG nextId = 0;
        for (const JobSpec& spec : jobs) {
            std::string path = spec.file.empty() ? File("job" + std::to_string(spec.id) + ".prn") : File(spec.file);
            if (!spec.fileBytes.empty()) WriteWholeFile(path, spec.fileBytes);
            auto job = std::make_unique<CQueueJob>(spec.id, CString(path), CString("Job " + std::to_string(spec.id)),
                                                   spec.copies, spec.owner, false);
            job->SetFlags(spec.flags);
            job->SetSize(std::int64_t(spec.fileBytes.size()));
            job->SetState(spec.state);
            file.Jobs().push_back(std::move(job));
            nextId = std::max(nextId, spec.id);
        }
        file.SetQueueFlags(queueFlags);
        while (file.GetNextId() < nextId) file.NewJobId();
        ASSERT_EQ(file.WriteAndClose(), kQueueDone);
    }

private:
    TempDir m_dir;
};

struct JobView {
    LONG id;
    LONG state;
    DWORD flags;
    LONG copies;
    LONG currentCopy;
    std::int64_t bytesSent;
};

// The jobs in queue order, read by a queue object of its own.
inline std::vector<JobView> ReadJobs(const CString& dir) {
    CJobQueue queue(dir, 3000);
    std::vector<JobView> jobs;
    int result = kQueueBusy;
    // The quick look gives up after 20 ms while a print thread holds the file: look again.
    for (int attempt = 0; attempt < 20 && result == kQueueBusy; ++attempt) {
        jobs.clear();
        result = queue.EnumJobs([&](const CQueueJob& job, int) {
            jobs.push_back({job.GetId(), job.GetState(), job.GetFlags(), job.GetCopies(), job.GetCurrentCopy(),
                            job.GetBytesSent()});
        });
    }
    EXPECT_EQ(result, kQueueDone);
    return jobs;
}

inline std::vector<LONG> Ids(const std::vector<JobView>& jobs) {
    std::vector<LONG> ids;
    for (const JobView& job : jobs) ids.push_back(job.id);
    return ids;
}

// Little-endian bytes as an outside writer puts them into a state file.
class StateBytes {
public:
    StateBytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    StateBytes& U32(std::uint32_t v) { return Raw(&v, 4); }
    StateBytes& I32(std::int32_t v) { return Raw(&v, 4); }
    StateBytes& I64(std::int64_t v) { return U32(std::uint32_t(v)).U32(std::uint32_t(std::uint64_t(v) >> 32)); }
    StateBytes& Str(const std::string& s) {
        if (s.size() < 255) {
            m_bytes += char(s.size());
        } else if (s.size() < 0xFFFE) {
            m_bytes += '\xFF';
            U16(std::uint16_t(s.size()));
        } else {
            m_bytes += '\xFF';
            U16(0xFFFF).U32(std::uint32_t(s.size()));
        }
        m_bytes += s;
        return *this;
    }
    StateBytes& Bytes(const std::string& s) {
        m_bytes += s;
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    StateBytes& Raw(const void* p, std::size_t n) {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
};
