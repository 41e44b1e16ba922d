// Fuzz target: arbitrary text as a media description record.
#include "platform/media/desc_record.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The copy adds the final zero that c_str readers need; a zero byte inside the input ends the
    // record early.
    const std::string record(reinterpret_cast<const char*>(data), size);
    // Covers an index below the first field and, for short records, indexes past the last.
    for (int field = -1; field < 8; ++field) {
        CString value;
        GetDescRecordField(record.c_str(), field, value);
        (void)GetDescRecordField(record.c_str(), field);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    return {"Photo Satin 260|280|glossy", " Canvas | 2147483647 |", "Film||-5|x", "|||||||||"};
}
