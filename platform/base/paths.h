// File-name helpers of the common library. Names that come from files written on other systems may use
// "\" as well as "/", so both count as folder separators when a name is taken apart; names built here
// always use "/".
#pragma once

#include "platform/base/cstring.h"

// The file part: everything after the last separator ("" when the name ends in one).
CString SplitFileName(const char* path);
// The folder part without its trailing separator: "/a/b/c.tif" -> "/a/b"; "c.tif" -> ""; "/c.tif" -> "/";
// "C:\c.tif" -> "C:".
CString SplitPathName(const char* path);
// The file part without its extension (the text from the last "." on): "/a/RdTiff.dll" -> "RdTiff";
// a leading "." does not start an extension (".hidden" stays ".hidden").
CString SplitPathNoExtName(const char* path);
// Folder joined with a name by one "/"; "\" in the name becomes "/". An empty folder gives the name alone;
// an empty name gives the folder.
CString BuildFileName(const char* folder, const char* name);

// The folder of the program's data: $CALDERINE_BIN_DIR when it is set, else the folder of the running
// executable. Empty when neither can be found.
CString GetExeDir();
// A name in the program's data folder: BuildFileName(GetExeDir(), name); "" when the folder is unknown.
CString BuildOnExeDirPathName(const char* name);
