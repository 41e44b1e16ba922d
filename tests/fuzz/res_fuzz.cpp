// Fuzz target: arbitrary bytes as a compiled resource bundle.
#include "platform/base/res_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/platform/base/res_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CResFile file;
    if (!file.LoadBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    // Looks up each entry by its own type, name and language, so Find meets keys that are present,
    // however odd the input made them.
    for (const CResEntry& entry : file.Entries()) {
        ResBytes bytes = file.Data(entry);
        (void)bytes;
        (void)file.Find(entry.type, entry.name, entry.language);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    ResBytesWriter one = NewResFile();
    AppendResEntry(one, 10, "", 7, "", "abc");
    AppendResEntry(one, 0, "MFT", 0, "RGBTOCMYK", "table");
    // Same type and name as the entry before, differing in language, so a lookup has to choose
    // between them.
    AppendResEntry(one, 0, "MFT", 0, "RGBTOCMYK", "german", 0x0407);
    ResBytesWriter strings = NewResFile();
    // The length is given because the text holds zero bytes: a two-byte count of 5, then five
    // two-byte characters, 12 in all.
    AppendResEntry(strings, 6, "", 1282, "", std::string("\x05\0h\0e\0l\0l\0o\0", 12));
    AppendResEntry(strings, 2, "", 2200, "", "splash");
    return {one.Str(), strings.Str(), NewResFile().Str()};
}
