// Fuzz target: arbitrary bytes as a font file (sfnt and Type 1) and as a Fontmap file.
#include <cstdio>
#include <memory>

#include "postscript/font_map_file.h"
#include "postscript/font_name_reader.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/postscript/font_fixture.h"

// One file goes through all three readers, so each also meets the formats meant for the others.
// The second name reader gets whatever the first left in name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile(data, size, ".ttf");
    CString name;
    ReadTrueTypeFontName(path.c_str(), name);
    ReadType1FontName(path.c_str(), name);
    // Read works on a stream opened here, so it is closed here too, whatever Read made of the
    // contents.
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        CFontMapFile map;
        map.Read(file, 512);
        std::fclose(file);
    }
    return 0;
}

// There are seeds for each reader: sfnt files, Type 1 with and without the PFB wrapping, and
// Fontmap lines.
std::vector<std::string> FuzzSeeds() {
    return {
        SfntFile({{3, 1, 0x409, 1, Utf16Be("Family")}, {3, 1, 0x409, 6, Utf16Be("Family-Bold")}}),
        SfntFile({{1, 0, 0, 6, "Mac-Name"}}, 0x4F54544F),
        PfbFile("%!PS-AdobeFont-1.0: Foo-Bold 001.000\n/FontName /Foo-Bold def\n"),
        "%!FontType1-1.0: Bar 001.000\n/FontName /Bar def\ncurrentfile eexec\n",
        "/Courier (n022003l.pfb) ;\n/Arial-Bold /Helvetica-Bold ;\n% comment\n",
    };
}
