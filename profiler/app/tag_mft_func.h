// The 8-bit colour function of a lut8 tag of a generated profile ('B2A0', 'gamt'), as the printer
// wizard tests and exports it.
#pragma once

#include <memory>

#include "platform/base/win_types.h"

class CFunc_8Tab3Mft;
class CIccProfileGen;

// Null when the profile has no such tag or the tag is no three-input lut8 table.
std::unique_ptr<CFunc_8Tab3Mft> CreateTagMftFunc(const CIccProfileGen& profile, DWORD signature);
