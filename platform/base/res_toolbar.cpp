/*
 * Decodes tool-bar data and checks it against its glyph bitmap in two separate steps.
 * ParseToolBarResource fills the structure, which CheckToolBarBitmap then needs to work out the
 * expected bitmap size through GlyphCount.
 */
#include "platform/base/res_toolbar.h"

#include <cstdlib>
#include <string>

namespace {

bool Fail(CString* error, const std::string& text) {
    if (error) *error = CString(text);
    return false;
}

}  // namespace

size_t CToolBarResource::GlyphCount() const {
    size_t n = 0;
    for (unsigned id : commands) n += id != 0;
    return n;
}

bool ParseToolBarResource(ResBytes data, CToolBarResource& out, CString* error) {
    out = CToolBarResource();
    CResReader r(data);
    // The declarators are evaluated from left to right, so the reads follow the order of the
    // words.
    const unsigned version = r.ReadU16(), width = r.ReadU16(), height = r.ReadU16(), count = r.ReadU16();
    if (r.Failed()) return Fail(error, "tool-bar data is shorter than its header");
    if (version != 1) return Fail(error, "tool-bar data has version " + std::to_string(version) + ", not 1");
    if (width == 0 || height == 0) return Fail(error, "tool-bar data gives an empty glyph size");
    const size_t words = r.Left() / 2;
    // An odd trailing byte is refused as well: 5 buttons need exactly 10 bytes.
    if (words != count || r.Left() % 2)
        return Fail(error, "tool-bar data counts " + std::to_string(count) + " buttons but lists " +
                               std::to_string(words));
    // Filled only after all checks, so a refused resource leaves out in its default state.
    out.width = width;
    out.height = height;
    out.commands.reserve(count);
    for (unsigned i = 0; i < count; ++i) out.commands.push_back(r.ReadU16());
    return true;
}

bool CheckToolBarBitmap(const CToolBarResource& bar, long bitmapWidth, long bitmapHeight, CString* error) {
    // A bitmap with top-down rows has a negative height; only its magnitude matters here.
    const long height = std::labs(bitmapHeight);
    const size_t glyphs = bar.GlyphCount();
    // Five commands with one separator and 16-pixel glyphs need a bitmap 4 * 16 = 64 wide.
    if (height == long(bar.height) && bitmapWidth == long(glyphs * bar.width)) return true;
    return Fail(error, "tool-bar bitmap of " + std::to_string(bitmapWidth) + " x " + std::to_string(height) +
                           " does not hold the " + std::to_string(glyphs) + " glyphs of " +
                           std::to_string(bar.width) + " x " + std::to_string(bar.height) + " its data names");
}
