// The consistency check of a compiled bundle that the build runs on every bundle (and the loaders
// repeat at run time): tool bars against their counts and bitmaps, and the byte counts of dialog
// initial data.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_file.h"

#include <vector>

// Every fault found, one text each naming its resource; true when there is none.
bool CheckBundleData(const CResFile& file, std::vector<CString>& problems);
