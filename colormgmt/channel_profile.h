// CChannelProfile: a device profile with a channel count and the colour space it is meant for; the base
// of the printer and the monitor profile. The error codes of the profile classes are here too.
#pragma once

#include "platform/color/icc_profile.h"
#include "platform/color/profile_base.h"

// Errors of the colour-matching domain besides the loader's 901 (ICC_ERROR_LOAD).
enum : int {
    PROFILE_ERROR_NOT_PRINTER = 902,  // not an output device ('prtr') profile
    PROFILE_ERROR_COLOR_SPACE = 903,  // colour space does not fit, or the device has too few inks
    PROFILE_ERROR_7COLOR = 906,       // a seven-colour profile while IniCpCanUse7colorData is 0
};

// Colour-space signatures of the system besides the ICC ones: an n-channel image source.
inline constexpr DWORD SIG_RGB = IccSignature("RGB ");
inline constexpr DWORD SIG_CMYK = IccSignature("CMYK");
inline constexpr DWORD SIG_LAB = IccSignature("Lab ");
inline constexpr DWORD SIG_5CLR = IccSignature("5CLR");
inline constexpr DWORD SIG_6CLR = IccSignature("6CLR");
inline constexpr DWORD SIG_7CLR = IccSignature("7CLR");
inline constexpr DWORD SIG_XCLR = IccSignature("XCLR");
inline constexpr DWORD SIG_PRINTER_CLASS = IccSignature("prtr");

class CChannelProfile : public CProfileBase {
public:
    CChannelProfile(int channels, DWORD signature) : CProfileBase(channels, signature) {}
};
