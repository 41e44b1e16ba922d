// Text lines drawn into one-bit bitmaps, without a display: the font request is matched through
// fontconfig (the fallback face when nothing better is installed) and the glyphs are rendered by
// FreeType in monochrome. The bitmap keeps the convention of a monochrome device bitmap drawn with black
// text on white: a set bit is background, a clear bit is text.
#pragma once

#include "engine/text_font.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <cstdint>
#include <vector>

class CTextBitmap {
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> bits;  // rowBytes per row, top row first; bit 7 of a byte is its leftmost pixel

    // Non-zero where the text is drawn.
    bool IsInk(int32_t x, int32_t y) const {
        return (bits[size_t(y) * size_t(rowBytes) + size_t(x) / 8] & (0x80 >> (x % 8))) == 0;
    }
};

// The extent of text in the font: the advances of its glyphs and the font's cell height. (0, 0) when the
// font cannot be found or loaded.
CSize MeasureText(const CTextFont& font, const CString& text);

// Draws text at (0, 0) into a white bitmap of the given size; what does not fit is cut. False when the
// font cannot be loaded or the size is not positive (the bitmap is then empty).
bool RenderText(const CTextFont& font, const CString& text, int32_t width, int32_t height, CTextBitmap* out);
