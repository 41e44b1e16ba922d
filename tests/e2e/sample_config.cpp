/*
 * Saves the sRGB profile that lcms2 builds under the config folder, then names it in QvUser.ini,
 * which is touched only once the profile file is written.
 */
#include "tests/e2e/sample_config.h"

#include "platform/base/ini_file.h"

#include <lcms2.h>

bool AddMonitorProfile(const std::string& configFolder) {
    const std::string path = configFolder + "/profiles/Monitor/sRGB.icc";
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    const bool saved = profile && cmsSaveProfileToFile(profile, path.c_str());
    if (profile) cmsCloseProfile(profile);
    return saved && CIniFile((configFolder + "/QvUser.ini").c_str()).PutString("ColorProfiles", "Monitor", "sRGB.icc");
}
