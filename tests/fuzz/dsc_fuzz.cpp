// Fuzz target: arbitrary bytes as a PostScript or EPS document through the document scanner.
#include "postscript/dsc_info.h"
#include "postscript/dsc_scanner.h"
#include "tests/fuzz/fuzz_target.h"

// The result of Scan is dropped because refusing a document is a normal outcome here. Scanner and
// info are made anew for each input, so nothing carries over and a failing input can be replayed
// alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDscScanner scanner(0, 256);
    CDscInfo info;
    (void)scanner.Scan(fuzz::ScratchFile(data, size, ".eps").c_str(), info);
    return 0;
}

// The first seed puts EndBinary straight after its four counted bytes, with no line break. The
// second leaves Pages to the trailer and nests another document. The last has a binary prefix,
// whose explicit length of 32 keeps the zero bytes that would otherwise end the literal.
std::vector<std::string> FuzzSeeds() {
    return {
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 800 300\n%%HiResBoundingBox: 0 0 799.5 300\n"
        "%%Creator: Studio\n%%DocumentNeededFonts: Times-Roman\n%%+ Helvetica\n%%DocumentSuppliedResources: procset P 1 0\n"
        "%%EndComments\n%%BeginProlog\n%%BeginProcSet: P 1 0\n%%EndProcSet\n%%EndProlog\n"
        "%%BeginFeature: *PageSize A4\n%%EndFeature\n%%BeginFont: Garamond\n%%EndFont\n%%IncludeFont: Futura\n"
        "%%BeginBinary: 4\nabcd%%EndBinary\n%%PageBoundingBox: 0 0 50 60\n%%EOF\n",
        "%!PS-Adobe-3.0\n%%Pages: (atend)\n%%DocumentMedia: Plain 595 842 80 white ()\n%%Orientation: Landscape\n"
        "%%EndComments\n%%Page: 1 1\n%%BeginDocument: inner.eps\n%!PS-Adobe-3.0 EPSF-3.0\n%%EndDocument\n"
        "%%Trailer\n%%Pages: 1\n%%BoundingBox: 10 10 500 700\n%%EOF\n",
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%CyanPlate: doc.C\n%%MagentaPlate: doc.M\n"
        "%%PlateFile: (Spot) EPS #12 100\n%%EndComments\n%%EOF\n",
        std::string("\xC5\xD0\xD3\xC6\x20\0\0\0\x20\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF\0\0", 32) +
            "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 5 5\n%%EOF\n",
    };
}
