// Accelerator tables: entries of eight bytes (flags, key, command, padding); the last entry
// carries the end bit.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>
#include <vector>

enum : uint16_t { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };

struct CAccelEntry {
    uint16_t flags = 0;  // FVIRTKEY and the modifier bits
    uint16_t key = 0;    // a virtual-key code with FVIRTKEY, else a character code
    uint16_t command = 0;
};

bool ParseAcceleratorTable(ResBytes bytes, std::vector<CAccelEntry>& out, CString* error = nullptr);
