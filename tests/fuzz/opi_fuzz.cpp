// Fuzz target: arbitrary bytes as a document with OPI image comments, scanned and then sent through
// the OPI filter.
#include "postscript/dsc_info.h"
#include "postscript/dsc_scanner.h"
#include "postscript/opi_filter.h"
#include "postscript/ps_input_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile(data, size, ".ps");
    // Both settings read the same file, and a scan or open that fails under one still lets the
    // other run.
    for (int forceOpi : {0, 1}) {
        CDscScanner scanner(forceOpi, 256);
        CDscInfo info;
        if (scanner.Scan(path.c_str(), info) != 0) continue;
        CPsInputFile input;
        if (!input.Open(path.c_str())) continue;
        // The filter is given pointers to input and info, so both are declared before it and
        // outlive it.
        COpiFilter filter(&input, &info);
        const char* chunk = nullptr;
        size_t length = 0;
        // The work is done by ReadChunk in the condition. The limit of 10000 chunks ends the loop
        // even if the filter keeps producing output.
        for (int chunks = 0; chunks < 10000 && filter.ReadChunk(chunk, length); ++chunks) {
        }
    }
    return 0;
}

// The first seed has an image before and after a page start; the second has two images in a row,
// then an image file name outside any object.
std::vector<std::string> FuzzSeeds() {
    const std::string header = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 600 800\n%%EndComments\n";
    const std::string image =
        "%%BeginObject: image\n%ALDImageFileName: (pictures/photo.tif)\n%ALDImageDimensions: 640 480\n"
        "%ALDImageCropRect: 0 0 640 480\n%ALDImagePosition: 10 10 10 490 650 490 650 10\n"
        "placeholder data\n%%EndObject\n";
    return {
        header + image + "%%Page: 1 1\n" + image + "%%EOF\n",
        header + image + image + "%ALDImageFileName: (other.tif)\n%%EOF\n",
    };
}
