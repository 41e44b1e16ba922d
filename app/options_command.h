// The options command's work on the settings: FillOptions reads every page's values from the user
// settings, the colour settings, the unit table and the device; StoreOptions writes what came back
// from an accepted sheet, in the order the program has always used (cutting, job size, margins and
// marks, unit, display, interpreter, print log, instrument), each step only through its own entries.
#pragma once

#include "dialogs/settings_dialogs.h"

#include <functional>

class CAppSettings;
class CUserSettingsMgr;
class IAppCmdDevice;

struct COptionsContext {
    COptionsContext(CUserSettingsMgr& userSettings, CAppSettings& colors, IAppCmdDevice& outputDevice)
        : settings(userSettings), colorSettings(colors), device(outputDevice) {}

    CUserSettingsMgr& settings;
    CAppSettings& colorSettings;
    IAppCmdDevice& device;
    bool cutterPresent = false;
    CString printEnvironment;
    double resolution = 0.0;           // device dots per inch
    int maxWidth = 0, maxLength = 0;   // largest printable size, device pixels; a length of 0: no limit
    // The medium's size in device pixels; empty when the device reports none.
    std::function<bool(int& width, int& length)> mediaSize;
    std::function<void()> recomputeJobSizeLimits;
    std::function<void(int size)> limitSnapshotPool;
};

void FillOptions(COptionsValues& values, const COptionsContext& context);
// read: the values the sheet was filled with.
void StoreOptions(const COptionsValues& values, const COptionsValues& read, const COptionsContext& context);
