/*
 * Shows the loaded profile's description; a null, empty or unloadable path clears the text.
 */
#include "profiler/app/profile_info_text.h"

#include "platform/color/profile_base.h"

void CProfileInfoText::SetFile(const char* path) {
    CProfileBase profile;
    SetWindowText(path && *path && profile.LoadIccFile(path) ? profile.GetDescription().c_str() : "");
}
