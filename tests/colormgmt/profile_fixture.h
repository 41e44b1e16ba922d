// ICC profiles for the settings and profile tests, written with lcms2: a working sRGB profile, and
// header-only profiles of any class and colour space with a description text (enough for the profile
// objects, not for a colour link).
#pragma once

#include <lcms2.h>

#include <stdexcept>
#include <string>

inline void SaveProfileWithDescription(cmsHPROFILE profile, const std::string& path, const std::string& description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    bool saved = cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    if (!saved) throw std::runtime_error("cannot write " + path);
}

inline void WriteSrgbProfileFile(const std::string& path, const std::string& description = "sRGB test") {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, 2.1);
    SaveProfileWithDescription(profile, path, description);
}

// A version 2 profile with no tables: its header and description read, but no link can be made.
inline void WriteHeaderProfileFile(const std::string& path, cmsProfileClassSignature deviceClass,
                                   cmsColorSpaceSignature space, const std::string& description) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, deviceClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, cmsSigLabData);
    SaveProfileWithDescription(profile, path, description);
}
