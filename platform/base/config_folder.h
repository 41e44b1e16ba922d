// The configuration folder, which stands for "beside the program" of the original installation:
// $CALDERINE_HOME, else $XDG_CONFIG_HOME/calderine, else ~/.config/calderine. It holds the main
// settings file (named by win.ini, section "Orva7", key "IniFile"; else "Orva.ini"), the user
// settings file "QvUser.ini" and win.ini itself.
#pragma once

#include "platform/base/cstring.h"

CString GetConfigFolder();

// Creates the folder when missing and seeds each of the three files that does not exist yet from
// the installed defaults (the "defaults" folder of the program data), where "@CONFIG@" stands for the
// configuration folder. An existing file is never touched. FALSE with a reason when that fails.
bool EnsureConfigFolder(CString* error = nullptr);

CString GetMainIniPath();
CString GetUserIniPath();

// EnsureConfigFolder, then points the global IniFile at the main settings file.
bool OpenSettingsFiles(CString* error = nullptr);
