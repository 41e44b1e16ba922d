// Fuzz target: arbitrary bytes loaded as the print queue's state file.
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/platform/base/fixtures/queue_state.h"

// The result is 0 whether or not the bytes form a valid queue. Nothing is caught here, so an
// exception leaving the loader would end the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    queue_fixture::LoadQueueStateLeniently(data, size);
    return 0;
}

// Stores real queues of 0, 1 and 3 jobs, so the fuzzer starts from well-formed files. With three
// jobs the ids are 1 to 3 and nextId is 10.
std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (int jobs : {0, 1, 3}) {
        queue_fixture::QueueState state;
        state.nextId = 7 + jobs;
        for (int j = 0; j < jobs; ++j) {
            auto job = std::make_unique<queue_fixture::CQueueJob>();
            job->id = j + 1;
            job->title = "Poster " + std::to_string(j);
            job->owner = "studio";
            job->path = "/spool/job" + std::to_string(j) + ".ps";
            job->size = 1000 * (j + 1);
            state.jobs.push_back(std::move(job));
        }
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        state.Store(ar);
        // Closed before the bytes are taken, so that nothing is left waiting in the archive.
        ar.Close();
        seeds.emplace_back(file.Data().begin(), file.Data().end());
    }
    return seeds;
}
