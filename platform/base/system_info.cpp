// Memory estimate from /proc and the cgroup file systems; free space through statvfs.
#include "platform/base/system_info.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Also stands for "no cap": it goes through std::min, so a group without a limit leaves the
// estimate unchanged.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
// cgroup v1 writes "no limit" as the largest page-aligned signed 64-bit value.
constexpr std::uint64_t kV1NoLimit = std::uint64_t(1) << 62;

// Reads to the end of the stream instead of asking for a size, because /proc files report a size
// of 0. A file that cannot be opened gives nullopt.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The whole text must be one number, apart from blanks and newlines at its end: "4096\n" gives
// 4096, while "max", "-1", "12 kB", an empty text and a number beyond 64 bits give nullopt.
std::optional<std::uint64_t> ParseU64(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ReadU64(const std::string& path) {
    auto text = ReadText(path);
    return text ? ParseU64(*text) : std::nullopt;
}

// The value of "key value" in a file of such lines (memory.stat), or of "Key: value kB" (meminfo).
std::optional<std::uint64_t> FindField(const std::string& text, std::string_view key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The key must start the line and be followed by a separator. "Cached" therefore does not
        // match "SwapCached:", nor a longer key that begins with the same letters.
        if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size()) continue;
        char next = line[key.size()];
        if (next != ' ' && next != ':' && next != '\t') continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::string number;
        // Extracting one word drops the padding before the number and the "kB" after it.
        fields >> number;
        return ParseU64(number);
    }
    return std::nullopt;
}

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; in >> field;) out.push_back(field);
    return out;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes blanks and other bytes of paths as "\ooo".
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
        // after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

struct Mount {
    std::string root;   // the folder of the hierarchy that is mounted
    std::string point;  // where it is mounted
};

struct Hierarchies {
    std::optional<Mount> v2, v1memory, v1cpu;
};

Hierarchies FindMounts(const std::string& mountinfo) {
    Hierarchies found;
    std::istringstream in(mountinfo);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = SplitBlanks(line);
        // A varying number of optional fields stands before the "-", so the type and the super
        // options are counted from the dash, while the root and the mount point have fixed places
        // near the start. The test below ensures that dash[3] exists.
        auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
        const std::string& type = dash[1];
        const std::string& superOptions = dash[3];
        Mount mount{Unescape(f[3]), Unescape(f[4])};
        // The first mount of a kind is kept; later ones, such as bind mounts of the same
        // hierarchy, are ignored.
        if (type == "cgroup2" && !found.v2) found.v2 = mount;
        if (type == "cgroup") {
            // A v1 hierarchy names its controllers among its options: "rw,cpu,cpuacct" fills
            // v1cpu. A mount that carries both controllers fills both members.
            std::istringstream options(superOptions);
            for (std::string option; std::getline(options, option, ',');) {
                if (option == "memory" && !found.v1memory) found.v1memory = mount;
                if (option == "cpu" && !found.v1cpu) found.v1cpu = mount;
            }
        }
    }
    return found;
}

// The group paths of /proc/self/cgroup: the v2 one ("0::/path") and the v1 one of a controller
// ("4:memory:/path", "3:cpu,cpuacct:/path").
void FindGroups(const std::string& text, std::optional<std::string>& v2, std::optional<std::string>& v1,
                std::string_view controller = "memory") {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find(':');
        // Only the first two colons separate fields, so a path that contains colons stays whole.
        size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        std::string id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (id == "0" && controllers.empty()) v2 = path;
        std::istringstream list(controllers);
        for (std::string c; std::getline(list, c, ',');)
            if (c == controller) v1 = path;
    }
}

// The folder of our group inside a mounted hierarchy, then the folders above it up to the mount point.
std::vector<std::string> GroupFolders(const std::string& root, const Mount& mount, const std::string& group) {
    // The group path counts from the top of the hierarchy, but the mount may show only a part of
    // it. With root "/box", point "/sys/fs/cgroup" and group "/box/app", the folders are
    // "/sys/fs/cgroup/app" and "/sys/fs/cgroup". A group outside the mounted part leaves this
    // empty, and only the mount point is looked at.
    std::string relative;
    if (mount.root == "/")
        relative = group;
    else if (group.compare(0, mount.root.size(), mount.root) == 0)
        relative = group.substr(mount.root.size());
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    std::string top = root + mount.point;
    std::vector<std::string> folders;
    while (!relative.empty()) {
        // A folder that is not visible here is left out, but the way up goes on, since the limits
        // above it still count.
        if (access((top + relative).c_str(), F_OK) == 0) folders.push_back(top + relative);
        size_t slash = relative.rfind('/');
        relative.resize(slash == std::string::npos ? 0 : slash);
    }
    folders.push_back(top);
    return folders;
}

// What the tightest limit on the way up leaves over that group's working set.
std::uint64_t Headroom(const std::vector<std::string>& folders, bool v2) {
    // Each level is measured, because a group above may have a tighter limit or less room left
    // than our own.
    std::uint64_t best = kUnlimited;
    for (const std::string& folder : folders) {
        std::optional<std::uint64_t> limit, usage, inactive;
        if (v2) {
            auto max = ReadText(folder + "/memory.max");
            if (!max || max->compare(0, 3, "max") == 0) continue;
            limit = ParseU64(*max);
            usage = ReadU64(folder + "/memory.current");
        } else {
            limit = ReadU64(folder + "/memory.limit_in_bytes");
            if (limit && *limit >= kV1NoLimit) continue;
            usage = ReadU64(folder + "/memory.usage_in_bytes");
        }
        if (!limit) continue;
        if (auto stat = ReadText(folder + "/memory.stat")) {
            // v1 keeps the hierarchical figure under "total_"; v2 has only the plain one.
            inactive = v2 ? FindField(*stat, "inactive_file") : FindField(*stat, "total_inactive_file");
            // Without the "total_" field the plain one is used; for v2 this repeats the same
            // search.
            if (!inactive) inactive = FindField(*stat, "inactive_file");
        }
        std::uint64_t used = usage.value_or(0);
        // The figures come from separate files read at different moments, so the cache is held to
        // at most the usage to keep the subtraction from wrapping. With a limit of 1000, a usage
        // of 700 and 300 inactive, the working set is 400 and the headroom 600.
        std::uint64_t cache = std::min(used, inactive.value_or(0));
        std::uint64_t workingSet = used - cache;
        // A working set at or over the limit leaves 0 instead of wrapping to a huge number.
        best = std::min(best, *limit > workingSet ? *limit - workingSet : 0);
    }
    return best;
}

std::uint64_t MemAvailable(const std::string& root) {
    auto meminfo = ReadText(root + "/proc/meminfo");
    if (meminfo) {
        // meminfo counts in units of 1024 bytes. Kernels without MemAvailable get the rougher sum
        // of free memory, buffers and page cache below.
        if (auto kb = FindField(*meminfo, "MemAvailable")) return *kb * 1024;
        auto free = FindField(*meminfo, "MemFree");
        if (free)
            return (*free + FindField(*meminfo, "Buffers").value_or(0) + FindField(*meminfo, "Cached").value_or(0)) *
                   1024;
    }
    // With a prepared root, sysconf would mix figures of the real machine into the result, so the
    // answer is 0.
    if (!root.empty()) return 0;
    long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) : 0;
}

}  // namespace

std::uint64_t EstimateAvailableRAMUnder(const char* rootFolder) {
    // Null, "" and "/" all become the empty string, which stands for the real system, because the
    // paths added to it start with a slash.
    std::string root(rootFolder ? rootFolder : "");
    while (!root.empty() && root.back() == '/') root.pop_back();
    std::uint64_t available = MemAvailable(root);

    auto groupsText = ReadText(root + "/proc/self/cgroup");
    auto mountinfo = ReadText(root + "/proc/self/mountinfo");
    if (!groupsText || !mountinfo) return available;
    std::optional<std::string> v2Group, v1Group;
    FindGroups(*groupsText, v2Group, v1Group);
    Hierarchies mounts = FindMounts(*mountinfo);
    // A machine may mount both cgroup versions, with the memory controller in either, so each one
    // that is found can lower the estimate.
    if (v2Group && mounts.v2) available = std::min(available, Headroom(GroupFolders(root, *mounts.v2, *v2Group), true));
    if (v1Group && mounts.v1memory)
        available = std::min(available, Headroom(GroupFolders(root, *mounts.v1memory, *v1Group), false));
    return available;
}

std::uint64_t EstimateAvailableRAM() { return EstimateAvailableRAMUnder(""); }

namespace {

// Whole CPUs that the tightest CPU quota on the way up allows (rounded up); 0 when there is none.
unsigned QuotaCpus(const std::vector<std::string>& folders, bool v2) {
    // 0 means "no quota yet", so a plain minimum would not do; the comparison below treats it
    // apart.
    unsigned best = 0;
    for (const std::string& folder : folders) {
        std::optional<std::uint64_t> quota, period;
        if (v2) {
            auto max = ReadText(folder + "/cpu.max");
            // cpu.max holds "quota period". "max 100000" is no quota; "150000 100000" gives
            // (150000 + 99999) / 100000 = 2 CPUs.
            if (!max || max->compare(0, 3, "max") == 0) continue;
            std::vector<std::string> fields = SplitBlanks(*max);
            if (fields.size() != 2) continue;
            quota = ParseU64(fields[0]);
            period = ParseU64(fields[1]);
        } else {
            auto text = ReadText(folder + "/cpu.cfs_quota_us");
            // v1 writes -1 for no quota.
            if (!text || text->compare(0, 1, "-") == 0) continue;
            quota = ParseU64(*text);
            period = ReadU64(folder + "/cpu.cfs_period_us");
        }
        if (!quota || !period || *period == 0 || *quota == 0) continue;
        // Rounding up makes a quota of half a CPU count as 1, so a result of 0 keeps its meaning.
        // The cap of 65536 makes the value fit an unsigned.
        const std::uint64_t cpus = std::min<std::uint64_t>((*quota + *period - 1) / *period, 1u << 16);
        if (best == 0 || cpus < best) best = unsigned(cpus);
    }
    return best;
}

unsigned AffinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's CPU mask is larger than cpu_set_t; the number of online
    // CPUs is used then.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return unsigned(count);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1u;
}

}  // namespace

unsigned UsableCpuCountUnder(const char* rootFolder, unsigned affinity) {
    std::string root(rootFolder ? rootFolder : "");
    while (!root.empty() && root.back() == '/') root.pop_back();
    // The affinity comes from the caller and may be 0; raising it keeps the result at 1 or more,
    // since a quota that counts is at least 1 too.
    unsigned usable = std::max(affinity, 1u);
    auto groupsText = ReadText(root + "/proc/self/cgroup");
    auto mountinfo = ReadText(root + "/proc/self/mountinfo");
    if (!groupsText || !mountinfo) return usable;
    std::optional<std::string> v2Group, v1Group;
    FindGroups(*groupsText, v2Group, v1Group, "cpu");
    Hierarchies mounts = FindMounts(*mountinfo);
    unsigned quota = 0;
    if (v2Group && mounts.v2) quota = QuotaCpus(GroupFolders(root, *mounts.v2, *v2Group), true);
    if (v1Group && mounts.v1cpu) {
        const unsigned v1 = QuotaCpus(GroupFolders(root, *mounts.v1cpu, *v1Group), false);
        // The tighter of the two quotas holds, and 0 on either side means that side sets none.
        if (v1 != 0 && (quota == 0 || v1 < quota)) quota = v1;
    }
    return quota != 0 ? std::min(usable, quota) : usable;
}

unsigned UsableCpuCount() { return UsableCpuCountUnder("", AffinityCpus()); }

bool GetPathFreeSpace(const char* path, std::uint64_t& bytes) {
    std::string p(path && *path ? path : ".");
    while (true) {
        struct statvfs vfs {};
        if (statvfs(p.c_str(), &vfs) == 0) {
            // f_bavail leaves out the blocks reserved for root, and it counts in units of
            // f_frsize; f_bsize stands in when that is 0.
            std::uint64_t blocks = vfs.f_bavail, size = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
            bytes = size && blocks > kUnlimited / size ? kUnlimited : blocks * size;
            return true;
        }
        // Only a missing component leads upwards. Other errors, such as a denied search, end the
        // loop with bytes unchanged.
        if (errno != ENOENT && errno != ENOTDIR) return false;
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        // "out/new/a.txt" is tried as "out/new/a.txt", "out/new", "out" and then "."; "/data/a" as
        // "/data/a", "/data" and then "/". Failing at "." or "/" ends the search, as nothing is
        // left above them.
        size_t slash = p.rfind('/');
        if (slash == std::string::npos) {
            if (p == ".") return false;
            p.assign(1, '.');
        } else if (slash == 0) {
            if (p == "/") return false;
            p.assign(1, '/');
        } else {
            p.resize(slash);
        }
    }
}

bool GetPathFreeSpaceKB(const char* path, std::uint64_t& kilobytes) {
    std::uint64_t bytes = 0;
    if (!GetPathFreeSpace(path, bytes)) return false;
    kilobytes = bytes / 1024;
    return true;
}
