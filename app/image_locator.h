// LocateImageFile: finds an image file of a job that is missing or has changed. Strategies in order:
// the stored path, the network name in its local form, the relocations accepted earlier in this run,
// the image folders of the user settings (most recently successful first), and finally the operator
// with the image file dialog. A file that differs from the stored stamp is used only when the
// operator accepts it; every accepted answer is remembered in the relocation table.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"

#include <list>

class CIniFile;

// The settings with IniImageFolder and the network table; null: the application's user settings.
void SetImageLocatorSettings(CIniFile* settings);

// LOCATE_FOUND (name holds the file to use), LOCATE_NOT_FOUND or LOCATE_STOP (the operator asked not
// to be asked again). stored is null when only a name is known.
int LocateImageFile(CString& name, const CFileStatus* stored);

// The stamp looked up and added when there is no stored one: 1971-01-01 00:00:00 local time, size 0.
CFileStatus DefaultFileStamp(const CString& name);
void AddRelocation(const CString& name, const CFileStatus* stored, const CFileStatus& found);
// LOCATE_FOUND with name set to the relocated file, else 4 (not here).
int FindRelocated(CString& name, const CFileStatus* stored);
// The folder moves (or goes) to the head of the image-folder list.
void PushImageFolder(const CString& folder);
// The image-folder list; filled from IniImageFolder 1, 2, ... when the folder strategy finds it empty.
std::list<CString>& GetImageFolderList();
