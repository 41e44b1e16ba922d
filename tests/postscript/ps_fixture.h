// Helpers for the PostScript tests: fixture files written into a temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

// A DOS EPS file: the 32-byte header, filler up to offset, the PostScript part, then a tail.
// The section may start inside the header's unused tail (offset 30 is allowed).
inline std::string DosEps(const std::string& postscript, uint32_t offset = 32, const std::string& tail = "") {
    std::string file(offset > 32 ? offset : 32, 'x');
    const uint8_t magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    for (int i = 0; i < 4; ++i) file[i] = char(magic[i]);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(4, offset);
    put32(8, uint32_t(postscript.size()));
    for (size_t i = 12; i < 32; ++i) file[i] = 0;
    file.resize(offset);
    return file + postscript + tail;
}

inline std::string WriteFixture(const TempDir& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir.file(name);
    WriteWholeFile(path, bytes);
    return path;
}
