// The build's check of compiled bundles, and the rule that scripts take the window styles from the
// shared header.
#include "platform/base/res_check.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A bundle that does not load fails the test here, so its empty problem list cannot pass for a
// good result.
std::vector<CString> Problems(const std::string& path) {
    CResFile file;
    CString error;
    EXPECT_TRUE(file.LoadFile(path, &error)) << path << ": " << error.c_str();
    std::vector<CString> problems;
    CheckBundleData(file, problems);
    return problems;
}

// The name a line "#define NAME ..." defines, else empty.
std::string DefinedName(const std::string& line) {
    std::istringstream in(line);
    std::string hash, name;
    in >> hash;
    // Both spellings end as the word "define": "# define X" reads the next word, "#define X" drops
    // the sign.
    if (hash == "#") in >> hash; else if (hash.rfind("#", 0) == 0) hash = hash.substr(1);
    if (hash != "define" && hash != "#define") return {};
    in >> name;
    return name;
}

bool IsWindowStyleName(const std::string& name) {
    for (const char* prefix : {"WS_", "DS_", "BS_", "ES_", "SS_", "CBS_", "LBS_", "SBS_", "UDS_", "TBS_", "PBS_", "TVS_", "LVS_"})
        if (name.rfind(prefix, 0) == 0) return true;
    // These three are no styles but must not be defined by a script either.
    return name == "IDOK" || name == "IDCANCEL" || name == "IDC_STATIC";
}

}  // namespace

TEST(BundleCheck, NamesEveryToolBarAndInitialDataThatDisagree) {
    std::vector<CString> problems = Problems(std::string(CALDERINE_TEST_BUNDLES) + "/ui_broken.res");
    // Sorted so that the order in which the check visits the resources does not matter; the
    // expected list is in sorted order too.
    std::sort(problems.begin(), problems.end());
    // Tool bar 301 needs 5 x 16 = 80 pixels of width, but its bitmap has 64, enough for four
    // glyphs.
    EXPECT_EQ(problems, (std::vector<CString>{
        "dialog 130: dialog initial data of control 1071: its byte count 4 is not the length of its text and its "
        "terminating null",
        "tool bar 301: tool-bar bitmap of 64 x 15 does not hold the 5 glyphs of 16 x 15 its data names",
        "tool bar 302: tool-bar data counts 4 buttons but lists 5",
    }));
}

TEST(BundleCheck, TheProgramsBundlesPass) {
    for (const char* program : {"qvui7", "huel7", "qvqueue7"})
        EXPECT_TRUE(Problems(ProgramBundlePath(program)).empty()) << program;
    EXPECT_TRUE(Problems(std::string(CALDERINE_TEST_BUNDLES) + "/ui_frame.res").empty());
    EXPECT_TRUE(Problems(std::string(CALDERINE_TEST_BUNDLES) + "/ui_test.res").empty());
}

TEST(ResourceScripts, TakeWindowStylesFromTheSharedHeader) {
    int scripts = 0;
    for (const char* folder : {"resources", "tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(CALDERINE_SOURCE_DIR) + "/" + folder)) {
            if (entry.path().extension() != ".rc") continue;
            ++scripts;
            std::ifstream in(entry.path());
            std::string line;
            // Lines count from 1, so a failure message gives the number an editor shows.
            for (int n = 1; std::getline(in, line); ++n)
                EXPECT_FALSE(IsWindowStyleName(DefinedName(line))) << entry.path().string() << ":" << n << ": " << line;
        }
    }
    // Without a lower bound the test would pass when the search finds no script at all.
    EXPECT_GE(scripts, 8);
}
