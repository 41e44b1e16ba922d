// The density choice of the Density command: a file of the colour-profile base's "Density" folder,
// picked in the file dialog opened there with the current file preselected. The device keeps only the
// file's name, so a file from another folder is refused and named.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CWnd;

// TRUE with chosen set to the full path of a file in folder.
BOOL ChooseDensityFile(const CString& folder, const CString& current, CWnd* parent, CString& chosen);
