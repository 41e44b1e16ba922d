// Fuzz target: arbitrary bytes as a raster EPS file through the raster EPS importer.
#include "tests/fuzz/importer_target.h"
#include "tests/plugins/importers/importer_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::DecodeWithImporter("RdPhs.dll", ".eps", data, size);
}

std::vector<std::string> FuzzSeeds() {
    using namespace importer_seeds;
    return {
        EpsSeed(1, Pattern(5 * 4 * 4, 11)),
        EpsSeed(2, "0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20\n"
                   "2122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F40\n"
                   "4142434445464748494A4B4C4D4E4F50"),
    };
}
