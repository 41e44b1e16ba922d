// libFuzzer target: arbitrary bytes after a job file header, walked as a tag file.
#include "tests/platform/base/fixtures/tag_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const std::string& ScratchPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/tag-file-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A valid header, so that the input reaches the chunks.
    std::uint8_t header[16] = {'C', 'T', 'A', 'G'};
    std::memcpy(header + 4, &kFixtureType, 4);
    std::memcpy(header + 8, &kFixtureVersion, 4);
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(header, 1, sizeof header, file);
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    WalkTagFileLeniently(ScratchPath().c_str());
    return 0;
}
