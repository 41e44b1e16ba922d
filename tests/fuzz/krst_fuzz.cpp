// Fuzz target: arbitrary bytes as a rip raster, with windows read from every row.
#include "platform/gs/krst_writer.h"
#include "postscript/rip_raster_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <fstream>
#include <iterator>
#include <random>

#include "tests/platform/gs/krst_test_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CRipRasterFile raster(fuzz::ScratchFile(data, size, ".krst").c_str(), nullptr, 4);
    if (raster.GetStatus() != CRipRasterFile::statusReady) return 0;
    const CSize extent = raster.GetSize();
    // Either window covers 64 columns with both ends counted (-3 to 60, 0 to 63), at up to 4 bytes
    // a pixel.
    std::vector<BYTE> row(64 * 4);
    // Starts one row above the raster and ends one row past it, so a raster of 9 rows is asked for
    // rows -1 to 9. The limit of 64 bounds the time a huge claimed height can take.
    for (int y = -1; y <= extent.cy && y < 64; ++y) {
        raster.ReadRow(row.data(), y, -3, 60, y % 2);
        raster.ReadRow(row.data(), y, 0, 63, FALSE);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    // A fixed start value gives the same seeds on every run.
    std::mt19937 random(20240611);
    const std::string path = fuzz::ScratchFolder() + "/seed.krst";
    for (int itemSize : {1, 3, 4}) {
        CKrstWriter writer;
        const int width = 37, rows = 9;
        if (writer.Open(path.c_str(), width, rows, itemSize) != CKrstWriter::krstOk) continue;
        for (int r = 0; r < rows; ++r) {
            KrstTestRow row = RandomKrstRow(random, width, itemSize);
            writer.WriteRow(row.pixels.data(), row.skip.data());
        }
        // The writer must be closed before the file is read back, and read back before the next
        // item size reuses the path.
        if (writer.Close() != CKrstWriter::krstOk) continue;
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}
