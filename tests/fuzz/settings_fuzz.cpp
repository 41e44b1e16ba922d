// Fuzz target: arbitrary bytes as a settings file, read through the settings store and rewritten.
#include "platform/base/ini_document.h"
#include "platform/base/ini_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile(data, size, ".ini");
    CIniFile ini(path.c_str());
    // Every read opens the file again: a few keys are enough.
    for (const CString& section : {CString("Job"), CString("Units"), CString("")}) {
        int reads = 0;
        for (const CString& key : ini.SectionKeys(section))
            if (reads++ < 4) (void)ini.GetInt(section, key, 0);
    }
    (void)ini.GetString("Job", "Width", "default");
    // A parsed document reads back the same after one more round.
    const std::string once = CIniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size)).Serialize();
    const std::string twice = CIniDocument::Parse(once).Serialize();
    if (CIniDocument::Parse(twice).Serialize() != twice) std::abort();
    // Writes are slow (a lock and an atomic replace): one input in eight is written to.
    if (size % 8 == 0) ini.PutString("Job", "Width", "12");
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    return {
        "[Job]\nWidth=100\nHeight=0x40\n\n[Units]\nmm=1\ncm=10\n",
        "\xEF\xBB\xBF[Job]\r\nWidth=010\r\n; comment\r\n[Empty]\r\n",
        "loose=1\r[Job]\rName= poster one \r[Units]\rin=25.4\r",
        "[Environments]\nCount=2\nEnv0=Studio\nEnv1=Hall\n[Current]\nEnvironment=Studio\n[Studio]\nPort=USB1\n",
    };
}
