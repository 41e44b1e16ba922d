// Access to the print files a state file names. Any writer on a shared spool folder can put any
// path into the state file, and the queue prints and deletes what it names; so a path is used only
// when it names a regular file directly inside the spool folder (its folder resolves to the spool
// folder; the file itself is opened there without following a link), and never the state file.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <cstdint>

// The print file opened for reading, or -1 with a Win32 code in error (2 missing, 5 refused).
int OpenSpoolFile(const CString& spoolDir, const CString& path, DWORD* error);
// Deletes the print file when it is one the queue may touch; false otherwise or on failure.
bool DeleteSpoolFile(const CString& spoolDir, const CString& path);
// The size of such a file; false when there is none.
bool GetSpoolFileSize(const CString& spoolDir, const CString& path, std::int64_t& size);
