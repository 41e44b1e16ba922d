// Estimates of the memory and processors the program may use and of the free space of a disk.
#pragma once

#include <cstdint>

// Bytes of memory available to this process: MemAvailable of /proc/meminfo, capped by what the memory
// limits of its cgroup (v2 memory.max, or v1 memory.limit_in_bytes, on its own group and every group above
// it) leave over the group's working set (usage less inactive file cache). 0 when nothing can be read.
std::uint64_t EstimateAvailableRAM();
// The same with /proc and /sys read below root (tests give a folder of prepared files).
std::uint64_t EstimateAvailableRAMUnder(const char* root);

// Processors this process may keep busy: those of its CPU affinity, capped by the CPU quota of its cgroup
// (v2 cpu.max, or v1 cpu.cfs_quota_us over cpu.cfs_period_us, rounded up, on its group and every group
// above it). At least 1.
unsigned UsableCpuCount();
// The same for a given affinity count with /proc and /sys read below root.
unsigned UsableCpuCountUnder(const char* root, unsigned affinity);

// Bytes (or KB, rounded down) that an unprivileged writer can still put on the file system of the path.
// A path that does not exist yet (a file about to be written) is measured at its nearest existing folder.
// False when no folder of the path can be measured.
bool GetPathFreeSpace(const char* path, std::uint64_t& bytes);
bool GetPathFreeSpaceKB(const char* path, std::uint64_t& kilobytes);
