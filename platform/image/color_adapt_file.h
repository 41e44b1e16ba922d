// Colour adaptation files (".qcc"): the adaptation's chunk in a tag file of type "TUNE", version
// 0x10001. docs/formats/color-adapt.md.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>

class CColorAdapt;

constexpr std::uint32_t COLORADAPT_FILE_TYPE = 0x454E5554;  // "TUNE"
constexpr std::uint32_t COLORADAPT_FILE_VERSION = 0x10001;

// Non-zero when the file was read; on any failure *adapt is left as it was. error, when given, gets
// the tag file's code (0 on success).
BOOL LoadColorAdaptFile(const char* path, CColorAdapt* adapt, int* error = nullptr);
// Writes the file atomically: on failure an existing file stays as it was.
BOOL SaveColorAdaptFile(const char* path, const CColorAdapt& adapt, int* error = nullptr);
