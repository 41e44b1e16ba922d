// Fuzz target: arbitrary bytes after a colour adaptation file's header, read as a .qcc file. What loads
// must adapt rows and save and load again to the same adaptation.
#include "platform/image/color_adapt.h"
#include "platform/image/color_adapt_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// FuzzSeeds cuts off exactly this many bytes and Header puts them back, so a seed and a mutated
// input both mean the bytes after the header.
constexpr std::size_t kHeader = 16;

// The mark goes at offset 0, the type at 4 and the version at 8; bytes 12 to 15 stay zero. With a
// valid header in front, the input is spent on the chunks instead of being refused at the first
// bytes.
std::string Header() {
    std::string bytes(kHeader, '\0');
    std::memcpy(bytes.data(), "CTAG", 4);
    std::memcpy(bytes.data() + 4, &COLORADAPT_FILE_TYPE, 4);
    std::memcpy(bytes.data() + 8, &COLORADAPT_FILE_VERSION, 4);
    return bytes;
}

// Gives an empty string when the save fails, which the size test in FuzzSeeds then drops.
std::string FileOf(const CColorAdapt& adapt) {
    const std::string path = fuzz::ScratchFolder() + "/seed.qcc";
    if (!SaveColorAdaptFile(path.c_str(), adapt)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = Header() + std::string(reinterpret_cast<const char*>(data), size);
    const std::string& path =
        fuzz::ScratchFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), ".qcc");
    CColorAdapt adapt;
    if (!LoadColorAdaptFile(path.c_str(), &adapt)) {
        if (adapt != CColorAdapt()) std::abort();  // a refused file changes nothing
        return 0;
    }
    BYTE row[4 * 16];
    // The values climb in steps of 17 and wrap as bytes: index 15 gives 255, index 16 gives 272,
    // stored as 16.
    for (std::size_t i = 0; i < sizeof row; ++i) row[i] = BYTE(i * 17);
    // Each call works in place, so it takes the previous call's output as its input. The row has 4
    // bytes for each of the 16 pixels.
    adapt.AdaptRgbRow(row, row, 16);
    adapt.AdaptCmykRow(row, row, 16);
    adapt.AdaptLabRow(row, row, 16);
    adapt.AdaptDibRow(row, row, 16);

    const std::string again = fuzz::ScratchFolder() + "/again.qcc";
    CColorAdapt reloaded;
    // The order matters: the load reads what the save has just written, and the comparison runs
    // only after both succeed.
    if (!SaveColorAdaptFile(again.c_str(), adapt) || !LoadColorAdaptFile(again.c_str(), &reloaded) ||
        reloaded != adapt)
        std::abort();
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    CColorAdapt edited;
    edited.LookupSetHellKontr(40, -10);
    edited.LookupSetFarbBalance(-100, 20, 100);
    CGradation g;
    g.GetCurve(0).InsertPoint(64, 100);
    g.GetCurve(1).InsertPoint(200, 180);
    g.SetOneCurve(FALSE);
    edited.LookupSetGradation(g);
    std::vector<std::string> seeds;
    for (const CColorAdapt& adapt : {CColorAdapt(), edited}) {
        const std::string file = FileOf(adapt);
        if (file.size() > kHeader) seeds.push_back(file.substr(kHeader));
    }
    // The older chunk of the active flag alone.
    seeds.push_back(std::string("\x10\x10\x54\x54\x04\x00\x00\x00\x01\x00\x00\x00", 12));
    return seeds;
}
