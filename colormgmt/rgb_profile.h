// CRgbProfile: a three-channel RGB profile (the monitor profile).
#pragma once

#include "colormgmt/channel_profile.h"

class CRgbProfile : public CChannelProfile {
public:
    CRgbProfile() : CChannelProfile(3, SIG_RGB) {}

    // The file must be an RGB profile, else error 903 (the path stays).
    BOOL LoadIccFile(const char* path) override;
};
