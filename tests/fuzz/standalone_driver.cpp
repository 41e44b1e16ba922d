// The fuzz driver where libFuzzer is not available: runs every seed (from the corpus folders named on
// the command line, else the target's own), then seeded random mutations of them, for -runs=N inputs
// or -max_total_time=S seconds, whichever ends first. -write_seeds=DIR writes the target's seeds as
// files and ends. The same options as libFuzzer's, so that the tests run either driver alike.
#include "tests/fuzz/fuzz_target.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteSeeds(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    int index = 0;
    for (const std::string& seed : FuzzSeeds()) {
        std::ofstream out(folder / ("seed-" + std::to_string(index++)), std::ios::binary | std::ios::trunc);
        out.write(seed.data(), std::streamsize(seed.size()));
        if (!out) return false;
    }
    return true;
}

// One to four changes: bytes set or flipped, words that look like offsets and counts, cuts,
// insertions, removals, or a piece of another seed.
std::string Mutate(std::string bytes, const std::vector<std::string>& seeds, std::mt19937& rng) {
    static const std::uint32_t kWords[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    const int changes = 1 + int(rng() % 4);
    for (int c = 0; c < changes; ++c) {
        if (bytes.empty()) {
            bytes.assign(1 + rng() % 8, char(rng()));
            continue;
        }
        const size_t at = rng() % bytes.size();
        switch (rng() % 7) {
        case 0: bytes[at] = char(bytes[at] ^ (1 << (rng() % 8))); break;
        case 1: bytes[at] = char(rng()); break;
        case 2: {
            const std::uint32_t w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
            const bool big = rng() % 2;
            for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = char(w >> (8 * (big ? 3 - i : i)));
            break;
        }
        case 3: bytes.resize(at); break;
        case 4: bytes.insert(at, 1 + rng() % 16, char(rng())); break;
        case 5: bytes.erase(at, 1 + rng() % 16); break;
        default: {
            const std::string& other = seeds[rng() % seeds.size()];
            if (other.empty()) break;
            const size_t from = rng() % other.size(), length = 1 + rng() % std::min<size_t>(64, other.size() - from);
            bytes.insert(at, other, from, length);
            break;
        }
        }
    }
    return bytes;
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000, seconds = 0;
    unsigned seed = 1;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "-runs=", 6) == 0) runs = std::atol(arg + 6);
        else if (std::strncmp(arg, "-max_total_time=", 16) == 0) seconds = std::atol(arg + 16);
        else if (std::strncmp(arg, "-seed=", 6) == 0) seed = unsigned(std::strtoul(arg + 6, nullptr, 10));
        else if (std::strncmp(arg, "-write_seeds=", 13) == 0) return WriteSeeds(arg + 13) ? 0 : 1;
        else if (arg[0] != '-') folders.emplace_back(arg);
    }
    std::vector<std::string> seeds;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file()) seeds.push_back(ReadFile(entry.path()));
    }
    if (seeds.empty()) seeds = FuzzSeeds();
    if (seeds.empty()) seeds.emplace_back();

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 1000000);
    for (const std::string& s : seeds) Run(s);
    std::mt19937 rng(seed);
    long done = 0;
    for (; done < runs && std::chrono::steady_clock::now() < end; ++done)
        Run(Mutate(seeds[rng() % seeds.size()], seeds, rng));
    std::printf("%zu seeds and %ld mutated inputs ran\n", seeds.size(), done);
    return 0;
}
