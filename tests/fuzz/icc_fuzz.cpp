// Fuzz target: arbitrary bytes as an ICC profile, from memory and from a file.
#include "platform/color/icc_profile.h"
#include "tests/fuzz/fuzz_target.h"

#include <lcms2.h>

// Two separate profiles keep the memory read from affecting the file read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CIccProfile fromMemory;
    (void)fromMemory.Read(data, size);
    CIccProfile fromFile;
    (void)fromFile.ReadFile(fuzz::ScratchFile(data, size, ".icc").c_str());
    return 0;
}

namespace {

// Takes over the profile and closes it on every path; null gives an empty string. The first save
// call, without a buffer, only asks for the size, and the second fills the bytes.
std::string Saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    std::string bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    if (profile) cmsCloseProfile(profile);
    return bytes;
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    std::vector<std::string> seeds = {Saved(cmsCreate_sRGBProfile()), Saved(cmsCreateGrayProfile(cmsD50_xyY(), gamma)),
                                      Saved(cmsCreateLab4Profile(nullptr))};
    // The curve still belongs to this function after the profile is made, so it is freed once the
    // gray profile is saved.
    cmsFreeToneCurve(gamma);
    return seeds;
}
