// The program's version block: a table of names and values compiled into each program, looked up
// by the paths a version resource is queried with ("\StringFileInfo\040904B0\<name>"). A program
// without a table has no version block.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <utility>
#include <vector>

using CVersionTable = std::vector<std::pair<CString, CString>>;

// The error numbers of a failed query: no version block, or no value under that path.
enum : DWORD { ERROR_RESOURCE_TYPE_NOT_FOUND = 1813, ERROR_RESOURCE_NAME_NOT_FOUND = 1814 };

inline constexpr const char* kVersionStringPrefix = "\\StringFileInfo\\040904B0\\";

// Not owned; null removes it.
void AfxSetVersionTable(const CVersionTable* table);
const CVersionTable* AfxGetVersionTable();
// The value under the path (the prefix and a name, compared as written); FALSE with error set when
// there is no block or no such value.
BOOL AfxQueryVersionValue(const char* path, CString& value, DWORD* error = nullptr);
