// The colour adaptation's row operation for a source's link format (RGB, CMYK or Lab); n-colour data
// has none.
#pragma once

#include "platform/color/mdl_color_link.h"
#include "platform/image/color_adapt.h"

#include <cstddef>

inline bool AdaptsFormat(int format) {
    return format == LINK_FORMAT_RGB || format == LINK_FORMAT_CMYK || format == LINK_FORMAT_LAB;
}

// count pixels of the format from in to out (they may be the same); false, with nothing written, for a
// format without an operation.
inline bool AdaptRowOfFormat(const CColorAdapt& adapt, int format, const BYTE* in, BYTE* out, std::size_t count) {
    switch (format) {
    case LINK_FORMAT_RGB: adapt.AdaptRgbRow(in, out, int(count)); return true;
    case LINK_FORMAT_CMYK: adapt.AdaptCmykRow(in, out, int(count)); return true;
    case LINK_FORMAT_LAB: adapt.AdaptLabRow(in, out, int(count)); return true;
    default: return false;
    }
}
