// FormatByteSize: a byte count as people read it ("512 bytes", "1.5 KB", "12.3 GB"), in the C locale.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

CString FormatByteSize(std::uint64_t bytes);
