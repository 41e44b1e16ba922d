/*
 * Translates between the cutter names a user picks and the driver names a cut environment stores,
 * with the IniCutDevices section as the table. GetCutDevice searches it by driver and SetCutDevice
 * by name, so when two cutters share a driver, storing the second reads back as the first. The
 * setting and colour lists share GetNamedList and differ only in the entries they pass.
 */
#include "dialogs/cut_device_entries.h"

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

BOOL GetCutDevice(CDeviceEnv* cutEnvironment, std::vector<CString>& cutters, CString& name, CString& port) {
    cutters = IniFile.SectionKeys(IniCutDevices);
    if (!cutEnvironment) return FALSE;
    port = cutEnvironment->GetString(CutEnv_Port);
    const CString driver = cutEnvironment->GetString(CutEnv_DefaultCutDriver);
    if (driver.IsEmpty()) return TRUE;
    for (const CString& cutter : cutters) {
        if (IniFile.GetString(IniCutDevices, cutter.c_str(), "") == driver) {
            name = cutter;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SetCutDevice(CDeviceEnv* cutEnvironment, const CString& name, const CString& port) {
    if (!cutEnvironment) return FALSE;
    // An unknown name reads as the empty default, which clears the stored driver; GetCutDevice
    // then returns TRUE without setting a name.
    const CString driver = name.IsEmpty() ? CString() : IniFile.GetString(IniCutDevices, name.c_str(), "");
    cutEnvironment->PutString(CutEnv_DefaultCutDriver, driver.c_str());
    cutEnvironment->PutString(CutEnv_Port, port.c_str());
    return TRUE;
}

namespace {

BOOL GetNamedList(const CDeviceEnv& env, const _SECTIONENTRY& listEntry, const _SECTIONENTRY& currentEntry,
                  std::vector<CString>& list, CString& current) {
    const CString section = env.GetString(listEntry);
    list.clear();
    // Two steps: the entry's value is itself the name of a section, and the keys of that section
    // are the list. Without a name or a settings file the list stays empty.
    if (!section.IsEmpty() && env.GetSettings()) list = env.GetSettings()->SectionKeys(section.c_str());
    current = env.GetString(currentEntry);
    return TRUE;
}

}  // namespace

BOOL GetCutSettingsList(const CDeviceEnv& cutEnvironment, std::vector<CString>& list, CString& current) {
    return GetNamedList(cutEnvironment, CutEnv_CutSettingsList, CutEnv_CutSettings, list, current);
}

BOOL GetCutColorsList(const CDeviceEnv& cutEnvironment, std::vector<CString>& list, CString& current) {
    return GetNamedList(cutEnvironment, CutEnv_CutColorsList, CutEnv_CutColor, list, current);
}

BOOL EnvHasCutModes(const CDeviceEnv& printEnvironment) {
    // One mode with a value is enough.
    for (const char* mode : {"CutBefore", "CutAfter", "CutLater"})
        if (!printEnvironment.GetString(mode, "").IsEmpty()) return TRUE;
    return FALSE;
}
