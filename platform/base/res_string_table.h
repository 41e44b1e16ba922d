// String tables: strings are kept in blocks of 16 (block number id / 16 + 1), each a 16-bit length
// in UTF-16 units followed by that many units.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>

inline uint16_t StringBlockOf(unsigned id) { return static_cast<uint16_t>(id / 16 + 1); }

// The string at index (0..15) of a block; false when the block is malformed or the string is
// absent (length 0, which the compiler writes for ids it has no text for).
bool ReadStringFromBlock(ResBytes block, unsigned index, CString& out);
