// Loading the monitor's RGB profile.
#include "colormgmt/rgb_profile.h"

BOOL CRgbProfile::LoadIccFile(const char* path) {
    // A failed read returns before the colour space check, so the loader's own error is kept.
    if (!CProfileBase::LoadIccFile(path)) return FALSE;
    if (GetColorSpace() != SIG_RGB) {
        SetError(PROFILE_ERROR_COLOR_SPACE);
        return FALSE;
    }
    SetError(0);
    return TRUE;
}
