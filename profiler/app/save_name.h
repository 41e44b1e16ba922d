// The checks of a document name typed or chosen on a wizard page.
#pragma once

#include "platform/base/cstring.h"

// Characters a document name never holds.
inline constexpr const char* kBadNameChars = "\\/:*?<>|";

// A trimmed name that may be saved under: not empty, none of the characters above, a plain file stem.
bool IsUsableSaveName(const CString& name);
// Trims the name; refuses an empty one (string 318) and one that is no plain file name (string
// 320); when folder/name+extension exists, asks whether to replace it (string 323). 1 when the name
// may be used for saving.
int CheckSaveNameText(CString& name, const char* folder, const char* extension);
