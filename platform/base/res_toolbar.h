// Tool-bar resources (type 241, same name as the bitmap of their glyphs): 16-bit words of version
// (1), glyph width, glyph height, button count, then one command per button (0 for a separator).
// The bitmap holds one glyph per button that is not a separator, side by side. Both must agree:
// a resource that does not is refused, so that no button is silently lost.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstddef>
#include <vector>

struct CToolBarResource {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned> commands;  // 0 for a separator
    size_t GlyphCount() const;
};

// The count must match the words that follow it exactly.
bool ParseToolBarResource(ResBytes data, CToolBarResource& out, CString* error = nullptr);
// The bitmap must be one glyph high and hold exactly one glyph per button.
bool CheckToolBarBitmap(const CToolBarResource& bar, long bitmapWidth, long bitmapHeight, CString* error = nullptr);
