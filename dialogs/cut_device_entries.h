// The cutting-device entries: the installed cutters are the keys of the main settings section
// IniCutDevices, each valued with its driver's name; a cut environment keeps the chosen driver
// (CutEnv_DefaultCutDriver) and port (CutEnv_Port). These functions translate between the two and
// read the lists of cut settings and cut colours that a cut environment names.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

class CDeviceEnv;

// Fills cutters with the installed cutters and port with the environment's port. With a driver
// stored, name becomes the first cutter of that driver, or FALSE and name is left as it was when no
// cutter has it; without one, TRUE and name is left as it was.
BOOL GetCutDevice(CDeviceEnv* cutEnvironment, std::vector<CString>& cutters, CString& name, CString& port);
// Stores the named cutter's driver ("" for an unknown cutter) and the port.
BOOL SetCutDevice(CDeviceEnv* cutEnvironment, const CString& name, const CString& port);

// The keys of the section that the environment names as its cut-settings (cut-colours) list, read
// from the environment's own settings file, and the current cut setting (cut colour).
BOOL GetCutSettingsList(const CDeviceEnv& cutEnvironment, std::vector<CString>& list, CString& current);
BOOL GetCutColorsList(const CDeviceEnv& cutEnvironment, std::vector<CString>& list, CString& current);

// TRUE when the print environment names cutters of its own for its cut modes ("CutBefore",
// "CutAfter", "CutLater"), which takes the cutter choice away from the options.
BOOL EnvHasCutModes(const CDeviceEnv& printEnvironment);
