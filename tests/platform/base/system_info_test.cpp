/*
 * Checks the estimates of available memory, usable CPUs and free disk space. For the first two,
 * WriteTree lays out small proc and sys trees in a TempDir, and the functions ending in Under take
 * that folder as their root, so the results do not depend on the machine. The remaining checks
 * call the plain functions on the real system and compare them with /proc/meminfo, statvfs or a
 * lower bound.
 */
#include "platform/base/system_info.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/statvfs.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;

using Files = std::vector<std::pair<std::string, std::string>>;

// In a mountinfo line the fourth field is the part of the cgroup tree that is mounted and the
// fifth is where; the file system type follows the dash. Version 2 has one tree, version 1 one
// mount per controller.
const char kV2Mounts[] = "30 25 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
const char kV1Mounts[] =
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// MemFree differs from the given value, so the result tells which of the two was used.
std::string MemInfo(std::uint64_t availableKb) {
    return "MemTotal:       32000000 kB\nMemFree:         1000000 kB\nMemAvailable:   " +
           std::to_string(availableKb) + " kB\nBuffers:          20000 kB\n";
}

void WriteTree(const TempDir& root, const Files& files) {
    for (const auto& [name, text] : files) {
        // Names must not start with a slash: an absolute right side would replace the root, and
        // the file would land outside the temporary folder.
        fs::path path = root.path() / name;
        fs::create_directories(path.parent_path());
        WriteWholeFile(path.string(), text);
    }
}

// The tree is new for each call, so no case sees the files of another. The estimate is taken while
// root still exists.
std::uint64_t EstimateWith(const Files& files) {
    TempDir root;
    WriteTree(root, files);
    return EstimateAvailableRAMUnder(root.path().c_str());
}

}  // namespace

TEST(SystemInfo, MemoryIsCappedByTheTightestCgroupLimit) {
    // What a group leaves is its limit less its usage, where inactive file cache is first taken
    // off the usage. The result is the smallest of these and MemAvailable.
    struct Case {
        const char* name;
        Files files;
        std::uint64_t expected;
    };
    const std::string avail8G = MemInfo(8 * GiB / KiB);
    // In the first version 2 case the group leaves 2048 - (1536 - 512) = 1024 MiB and its parent
    // 1200 - 1000 = 200, so 200 wins. Both version 1 cases leave 4 - (3 - 1) = 2 GiB, which counts
    // only where MemAvailable is higher. In the container case the mounted root equals the group's
    // path, so the files lie directly at the mount point, and \040 there is an escaped space;
    // usage 4096 bytes above the limit must give 0, not wrap around. Without MemAvailable, 1000 +
    // 200 + 300 kB are added.
    const Case cases[] = {
        {"no cgroup files: MemAvailable", {{"proc/meminfo", avail8G}}, 8 * GiB},
        {"v2 group and parent: the parent leaves less, cache counts as free",
         {{"proc/meminfo", avail8G},
          {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
          {"proc/self/mountinfo", kV2Mounts},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", std::to_string(2 * GiB) + "\n"},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", std::to_string(1536 * MiB) + "\n"},
          {"sys/fs/cgroup/user.slice/app.scope/memory.stat", "anon 1\ninactive_file " + std::to_string(512 * MiB) + "\n"},
          {"sys/fs/cgroup/user.slice/memory.max", std::to_string(1200 * MiB) + "\n"},
          {"sys/fs/cgroup/user.slice/memory.current", std::to_string(1000 * MiB) + "\n"},
          {"sys/fs/cgroup/memory.max", "max\n"}},
         200 * MiB},
        {"v2 without limits",
         {{"proc/meminfo", avail8G},
          {"proc/self/cgroup", "0::/app\n"},
          {"proc/self/mountinfo", kV2Mounts},
          {"sys/fs/cgroup/app/memory.max", "max\n"},
          {"sys/fs/cgroup/app/memory.current", "12345\n"}},
         8 * GiB},
        {"v1 limit above MemAvailable does not raise it",
         {{"proc/meminfo", MemInfo(1 * GiB / KiB)},
          {"proc/self/cgroup", "5:cpuacct,cpu:/\n4:memory:/jobs/rip\n0::/\n"},
          {"proc/self/mountinfo", kV1Mounts},
          {"sys/fs/cgroup/memory/jobs/rip/memory.limit_in_bytes", std::to_string(4 * GiB)},
          {"sys/fs/cgroup/memory/jobs/rip/memory.usage_in_bytes", std::to_string(3 * GiB)},
          {"sys/fs/cgroup/memory/jobs/rip/memory.stat", "inactive_file 5\ntotal_inactive_file " + std::to_string(1 * GiB)}},
         1 * GiB},
        {"v1 limit, usage less hierarchical inactive cache",
         {{"proc/meminfo", avail8G},
          {"proc/self/cgroup", "4:memory:/jobs/rip\n"},
          {"proc/self/mountinfo", kV1Mounts},
          {"sys/fs/cgroup/memory/jobs/rip/memory.limit_in_bytes", std::to_string(4 * GiB)},
          {"sys/fs/cgroup/memory/jobs/rip/memory.usage_in_bytes", std::to_string(3 * GiB)},
          {"sys/fs/cgroup/memory/jobs/rip/memory.stat", "total_inactive_file " + std::to_string(1 * GiB)},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
         2 * GiB},
        {"container: the group is the mounted root, usage above the limit leaves nothing",
         {{"proc/meminfo", avail8G},
          {"proc/self/cgroup", "0::/docker/abc\n"},
          {"proc/self/mountinfo", "30 25 0:26 /docker/abc /sys/fs/cgroup\\040x rw - cgroup2 cgroup2 rw\n"},
          {"sys/fs/cgroup x/memory.max", std::to_string(1 * GiB)},
          {"sys/fs/cgroup x/memory.current", std::to_string(1 * GiB + 4096)}},
         0},
        {"old kernel without MemAvailable",
         {{"proc/meminfo", "MemFree: 1000 kB\nBuffers: 200 kB\nCached: 300 kB\n"}},
         1500 * KiB},
    };
    for (const Case& c : cases) EXPECT_EQ(EstimateWith(c.files), c.expected) << c.name;
}

TEST(SystemInfo, CpusAreCappedByAffinityAndTheTightestQuota) {
    struct Case {
        const char* name;
        Files files;
        unsigned affinity, expected;
    };
    // A quota is divided by its period and rounded up: 250000 / 100000 is 2.5 and gives 3, below
    // both the parent's 8 and the affinity of 16. The version 1 quota of 1.5 gives 2, and -1 sets
    // no limit. 1600000 / 100000 is 16, which does not raise an affinity of 4. A zero period or
    // text that is no number leaves the affinity of 6, and an affinity of 0 still gives 1.
    const Case cases[] = {
        {"no cgroup files: the affinity", {}, 12, 12},
        {"v2 quota of 2.5 CPUs rounds up, the parent's is looser",
         {{"proc/self/cgroup", "0::/jobs/rip\n"},
          {"proc/self/mountinfo", kV2Mounts},
          {"sys/fs/cgroup/jobs/rip/cpu.max", "250000 100000\n"},
          {"sys/fs/cgroup/jobs/cpu.max", "800000 100000\n"},
          {"sys/fs/cgroup/cpu.max", "max 100000\n"}},
         16, 3},
        {"v2 without quota", {{"proc/self/cgroup", "0::/a\n"}, {"proc/self/mountinfo", kV2Mounts},
                              {"sys/fs/cgroup/a/cpu.max", "max 100000\n"}}, 8, 8},
        {"quota above the affinity", {{"proc/self/cgroup", "0::/a\n"}, {"proc/self/mountinfo", kV2Mounts},
                                      {"sys/fs/cgroup/a/cpu.max", "1600000 100000\n"}}, 4, 4},
        {"v1 quota, -1 above",
         {{"proc/self/cgroup", "5:cpuacct,cpu:/jobs\n4:memory:/\n"},
          {"proc/self/mountinfo", kV1Mounts},
          {"sys/fs/cgroup/cpu/jobs/cpu.cfs_quota_us", "150000\n"},
          {"sys/fs/cgroup/cpu/jobs/cpu.cfs_period_us", "100000\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"}},
         15, 2},
        {"damaged quota files are ignored",
         {{"proc/self/cgroup", "0::/a\n"}, {"proc/self/mountinfo", kV2Mounts},
          {"sys/fs/cgroup/a/cpu.max", "100000 0\n"}, {"sys/fs/cgroup/cpu.max", "x y z\n"}},
         6, 6},
        {"no affinity still gives one", {}, 0, 1},
    };
    for (const Case& c : cases) {
        TempDir root;
        WriteTree(root, c.files);
        EXPECT_EQ(UsableCpuCountUnder(root.path().c_str(), c.affinity), c.expected) << c.name;
    }
    // The real count depends on the machine, so just the lower bound of one is checked.
    EXPECT_GE(UsableCpuCount(), 1u);
}

TEST(SystemInfo, RealMemoryEstimateIsWithinMemTotal) {
    std::uint64_t estimate = EstimateAvailableRAM();
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    while (meminfo >> key && key != "MemTotal:") meminfo.ignore(1 << 10, '\n');
    // The loop above stops right after the key "MemTotal:", so the next number is its value in kB.
    meminfo >> kb;
    EXPECT_GT(estimate, 0u);
    EXPECT_LE(estimate, kb * 1024);
}

TEST(SystemInfo, FreeSpaceOfFoldersAndOfFilesNotYetWritten) {
    TempDir dir;
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(dir.path().c_str(), &vfs), 0);
    // f_bavail counts blocks open to ordinary users, in units of f_frsize. The cast makes the
    // product 64 bits wide.
    std::uint64_t expected = std::uint64_t(vfs.f_bavail) * vfs.f_frsize;

    std::uint64_t bytes = 0, kb = 0;
    ASSERT_TRUE(GetPathFreeSpace(dir.path().c_str(), bytes));
    // Other processes write to the same disk meanwhile: allow a little movement.
    EXPECT_NEAR(double(bytes), double(expected), 512.0 * MiB);
    std::uint64_t later = 0;
    // Neither new nor new/sub exists, so the answer has to come from the nearest folder above that
    // does.
    ASSERT_TRUE(GetPathFreeSpace(dir.file("new/sub/export.tif").c_str(), later));
    EXPECT_NEAR(double(later), double(bytes), 512.0 * MiB);
    WriteWholeFile(dir.file("plain"), "x");
    // Here the parent is a plain file, and the space is still found.
    ASSERT_TRUE(GetPathFreeSpace(dir.file("plain/below").c_str(), later));
    ASSERT_TRUE(GetPathFreeSpaceKB(dir.path().c_str(), kb));
    // The values are in KB, so the allowance is again 512 MiB.
    EXPECT_NEAR(double(kb), double(bytes / 1024), 512.0 * 1024);
    EXPECT_TRUE(GetPathFreeSpace("", later));  // the current folder

    // A name of 300 characters is longer than the 255 that common Linux file systems allow. This
    // error is not treated like a missing file: the call fails and leaves the output as it was.
    std::string tooLong = dir.path().string() + "/" + std::string(300, 'n');
    bytes = 7;
    EXPECT_FALSE(GetPathFreeSpace(tooLong.c_str(), bytes));
    EXPECT_EQ(bytes, 7u);
}
