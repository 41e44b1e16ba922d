// Fuzz target: arbitrary bytes after a job file header, walked as a tag file.
#include "platform/base/tag_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/platform/base/fixtures/tag_walk.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// The three fields written below take 12 bytes; the last four stay zero.
constexpr std::size_t kHeader = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A valid header, so that the input reaches the chunks.
    std::string bytes(kHeader, '\0');
    std::memcpy(bytes.data(), "CTAG", 4);
    std::memcpy(bytes.data() + 4, &kFixtureType, 4);
    std::memcpy(bytes.data() + 8, &kFixtureVersion, 4);
    // The input follows the header directly, so its first byte is the first byte of the first
    // chunk.
    bytes.append(reinterpret_cast<const char*>(data), size);
    WalkTagFileLeniently(fuzz::ScratchFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).c_str());
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::ScratchFolder() + "/seed.tag";
    CTagFile file;
    // Without a seed file the list is empty, and the standalone driver then starts from one empty
    // input.
    if (!file.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion, 0)) return {};
    file.SaveCString("Poster \xC3\xA9t\xC3\xA9");
    file.SaveCString("");
    // The file identifies itself here, since its path is the only one known to exist at this
    // point.
    file.SaveFileIdentification(path.c_str());
    CFileStatus status;
    status.m_szFullName = path.c_str();
    file.SaveCFileStatus(status);
    // Closing comes before the read so that the seed has everything that was saved.
    file.Close();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A shorter file would make substr throw; one of exactly 16 bytes gives an empty seed.
    if (bytes.size() < kHeader) return {};
    return {bytes.substr(kHeader)};
}
