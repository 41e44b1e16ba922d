// The cut settings and cut colours a cut environment offers: each list is the keys of a section of the
// settings file the environment belongs to, the section named by an entry of the environment, and the
// current choice is another entry of the environment.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

class CDeviceEnv;

// The keys of the section CutEnv_CutSettingsList names, and CutEnv_CutSettings; always 1.
BOOL GetCutSettingsList(CDeviceEnv* cutEnvironment, std::vector<CString>& list, CString& current);
// The keys of the section CutEnv_CutColorsList names, and CutEnv_CutColor; always 1.
BOOL GetCutColorsList(CDeviceEnv* cutEnvironment, std::vector<CString>& list, CString& current);
