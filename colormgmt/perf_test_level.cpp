// The process-wide performance test level.
#include "colormgmt/perf_test_level.h"

#include <atomic>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

namespace {
// The level is a lone number through which no other data is published, so relaxed loads and stores
// are enough for use from several threads.
std::atomic<int> g_perfTestLevel{0};
}

int GetPerfTestLevel() { return g_perfTestLevel.load(std::memory_order_relaxed); }

void SetPerfTestLevel(int level) { g_perfTestLevel.store(level, std::memory_order_relaxed); }

int ReadPerfTestLevel() {
    int level = IniFile.GetInt(IniPerfTestMode);
    SetPerfTestLevel(level);
    return level;
}
