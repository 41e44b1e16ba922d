// Fuzz target: arbitrary bytes as a BMP file through the BMP importer.
#include "tests/fuzz/importer_target.h"
#include "tests/plugins/importers/importer_seeds.h"

// The result of the shared decoding helper goes straight back to the fuzzing engine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::DecodeWithImporter("RdBmp.dll", ".bmp", data, size);
}

// The seeds differ in their numeric arguments and data, two of them with bytes spelled out through
// Raw, so mutation starts from several forms of the format instead of having to find each by
// chance.
std::vector<std::string> FuzzSeeds() {
    using namespace importer_seeds;
    return {
        BmpSeed(40, 24, 0, "", Pattern(24 * 6, 7)),
        BmpSeed(40, 8, 1, Pattern(16 * 4, 9), Raw({3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 5, 2, 0, 1})),
        BmpSeed(40, 4, 2, Pattern(16 * 4, 5), Raw({4, 0x12, 0, 3, 0x21, 0x20, 0, 0, 0, 2, 3, 1, 0, 1}), -6),
        BmpSeed(124, 32, 3, "", Pattern(28 * 6, 3)),
        BmpSeed(12, 1, 0, std::string(6, '\x40'), Pattern(4 * 6, 1)),
    };
}
