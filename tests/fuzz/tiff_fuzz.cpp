// Fuzz target: arbitrary bytes as a TIFF file through the TIFF importer.
#include "tests/fuzz/importer_target.h"
#include "tests/plugins/importers/importer_seeds.h"

// DecodeWithImporter loads the plug-in on the first call and keeps it for the process, so the
// library name counts only once. It returns without decoding when the file does not open or its
// pixels would pass 16 MB.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::DecodeWithImporter("RdTiff.dll", ".tif", data, size);
}

std::vector<std::string> FuzzSeeds() {
    using namespace importer_seeds;
    // One path serves all the seeds because the list is evaluated in order, one file after the
    // other. They vary colour model, depth from 1 to 16 bits, compression and plane layout, which
    // lead a TIFF decoder down different paths.
    const std::string path = fuzz::ScratchFolder() + "/seed.tif";
    return {
        TiffSeed(path, 3, PHOTOMETRIC_RGB, 8, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0),
        TiffSeed(path, 4, PHOTOMETRIC_RGB, 16, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_SEPARATE, 16),
        TiffSeed(path, 1, PHOTOMETRIC_PALETTE, 8, COMPRESSION_PACKBITS, PLANARCONFIG_CONTIG, 0, true),
        TiffSeed(path, 1, PHOTOMETRIC_PALETTE, 4, COMPRESSION_NONE, PLANARCONFIG_CONTIG, 0, true),
        TiffSeed(path, 1, PHOTOMETRIC_MINISBLACK, 2, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0),
        TiffSeed(path, 4, PHOTOMETRIC_SEPARATED, 8, COMPRESSION_NONE, PLANARCONFIG_CONTIG, 16),
        TiffSeed(path, 3, PHOTOMETRIC_CIELAB, 16, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0),
        TiffSeed(path, 3, PHOTOMETRIC_YCBCR, 8, COMPRESSION_JPEG, PLANARCONFIG_CONTIG, 0),
        TiffSeed(path, 1, PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_CCITTFAX4, PLANARCONFIG_CONTIG, 0),
    };
}
