// Fuzz target: arbitrary text as a colour-grid page through the colour-grid importer.
#include "tests/fuzz/importer_target.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::DecodeWithImporter("RdCgr.dll", ".gds", data, size);
}

namespace {

// Builds a page whose nCount equals the number of entry lines that follow, columns x rows.
std::string Page(const char* title, int columns, int rows) {
    char line[200];
    std::string out = "CGDS\nVersion= 2\n" + std::string(title) + "\nidCgrResource= 0\n";
    std::snprintf(line, sizeof line, "nCount= %d\nnCountX= %d\nnCountY= %d\n", columns * rows, rows, columns);
    out += line;
    out += "nCountBase= 0\nnCountFine= 0\nnPrimCols= 3\nnPhotometric= 1\n";
    for (int i = 0; i < columns * rows; ++i) {
        // The remainders keep the numbers in a small range: the first stays within 0 to 255,
        // reaching 255 at entry 15 of a 4 x 4 page, the second within 128 to 136 and the third
        // within 120 to 124.
        std::snprintf(line, sizeof line, "R=   0   0   0    PrimCols=   %d    %d    %d\n", (i * 17) % 256, 128 + i % 9, 120 + i % 5);
        out += line;
    }
    return out;
}

}  // namespace

std::vector<std::string> FuzzSeeds() { return {Page("Gray", 4, 4), Page("Hue 330", 3, 2)}; }
