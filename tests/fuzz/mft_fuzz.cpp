// Fuzz target: arbitrary bytes as a stored colour table (.mft), loaded and evaluated.
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"
#include "tests/fuzz/fuzz_target.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load, 4096);
    CFunc_8* loaded = nullptr;
    try {
        // The archive itself names the class to create, so the input chooses which table is
        // loaded. A refused archive throws CException and ends the run normally; other exceptions
        // escape and count as failures.
        ar >> loaded;
    } catch (const CException&) {
        return 0;
    }
    std::unique_ptr<CFunc_8> function(loaded);
    // An archive can also hold a null object, which loads without an exception.
    if (!function) return 0;
    BYTE in[4] = {0, 128, 255, 7}, out[16] = {};
    function->Trn(in, out);
    return 0;
}

namespace {

std::string Store(const CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&object);
    // Closing flushes the archive's buffer into the memory file, so it must come before Data is
    // read.
    ar.Close();
    return std::string(file.Data().begin(), file.Data().end());
}

template <class Table>
std::string Filled(Table&& table) {
    std::vector<BYTE> values(table.GetEntryCount());
    // Gives 11, 48, 85 and so on, wrapping as bytes; 37 is odd, so 256 entries in a row all
    // differ.
    for (size_t i = 0; i < values.size(); ++i) values[i] = BYTE(i * 37 + 11);
    table.Define(values.data(), values.size());
    return Store(table);
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
    // Three input curves of 256 entries, a grid of 5 x 5 x 5 nodes with 4 values each (500 bytes),
    // and four output curves of 256.
    std::vector<BYTE> in(3 * 256), grid(5 * 5 * 5 * 4), out(256 * 4);
    for (size_t i = 0; i < in.size(); ++i) in[i] = BYTE(i);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = BYTE(i * 13);
    for (size_t i = 0; i < out.size(); ++i) out[i] = BYTE(255 - i % 256);
    return {Filled(CMft4_8(3, 3)), Filled(CMft3_8(5, 4)), Store(CFunc_8Tab3Mft(in.data(), 5, 4, grid.data(), out.data()))};
}
