// CPrinterProfile: the output profile of a printer device with its number of logical inks. A load checks
// that the file is a printer profile whose colour space the device can print, and takes the medium's ink
// limit from the media record in the profile's description.
#pragma once

#include "colormgmt/channel_profile.h"

class CPrinterProfile : public CChannelProfile {
public:
    // Meant for CMYK; the inks beyond four are extra channels.
    explicit CPrinterProfile(int inks) : CChannelProfile(inks, SIG_CMYK) { SetExtraChannels(inks - 4); }

    // Non-zero on success, when the signature becomes the file's colour space. On failure the error is
    // the loader's, 902, 903 or 906; a file that was read keeps its path.
    BOOL LoadIccFile(const char* path) override;
    // Empties the profile and the ink limit.
    void ClearProfile();

    int GetMediaInkLimit() const { return m_mediaInkLimit; }

private:
    int m_mediaInkLimit = 0;
};
