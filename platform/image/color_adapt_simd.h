// The adaptation's table lookups sixteen bytes at a time where the processor has AVX2: each 256-byte
// table is kept as sixteen 16-byte pieces in a form (below) that byte shuffles can look up; pixels are
// split into one register per channel, looked up and put back. Only for color_adapt_tables.cpp.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>

namespace color_adapt_simd {

// The shuffle form of a table: piece k = table piece k XOR table piece k + 1, except pieces 7 and 15,
// which are the table's own (piece k holds the entries 16k..16k + 15).
void BuildShuffleForm(const BYTE* table, BYTE* form);

// Whether this processor runs the functions below.
bool Available();

// As many whole groups of 32 pixels as count holds, through the shuffle forms of the channels' tables
// (3 for the three-byte rows, 4 for CMYK); in and out may be the same row. Returns the pixels done.
std::size_t Map3(const BYTE* const forms[3], const BYTE* in, BYTE* out, std::size_t count);
std::size_t Map4(const BYTE* const forms[4], const BYTE* in, BYTE* out, std::size_t count);

}  // namespace color_adapt_simd
