// libFuzzer target: arbitrary bytes loaded as the print queue's state file.
#include "tests/platform/base/fixtures/queue_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    queue_fixture::LoadQueueStateLeniently(data, size);
    return 0;
}
