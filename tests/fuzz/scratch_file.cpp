// The scratch folder of a fuzz target: made once, removed at exit.
#include "tests/fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

struct Folder {
    std::string path;
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in place, so the path
        // is taken from pattern only after the call.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/calderine-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Folder() {
        // The error code form keeps a failed removal from throwing out of a destructor at exit.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& ScratchFolder() {
    // Made on the first call and destroyed at normal exit; abort skips the destructor and leaves
    // the folder behind.
    static Folder folder;
    return folder.path;
}

// The next call changes the string behind the returned reference and may overwrite the file.
const std::string& ScratchFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    static std::string path;
    path = ScratchFolder() + "/input" + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    // Empty input may come with a null pointer, so nothing is written then.
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
    return path;
}

}  // namespace fuzz
