// FreeType and fontconfig stay inside this file.
#include "engine/text_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Shared by measuring and drawing, so that the advances summed in MeasureText match the pen steps
// in RenderText.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;

// The font file fontconfig chooses for the request: the named face first, then the fallback face.
bool FindFontFile(const CTextFont& font, std::string* file, int* index) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!font.m_face.IsEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.m_face.c_str()));
    // Added after the named face, so it ranks lower in the match; without a named face it is the
    // only family asked for.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(CTextFont::FALLBACK_FACE));
    // A weight of 0 or less counts as normal; the rest is limited to 1..1000 before fontconfig
    // converts it to its own scale.
    const int weight = std::clamp(font.m_weight <= 0 ? int(CTextFont::WEIGHT_NORMAL) : font.m_weight, 1, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.m_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, first the
    // configuration's rules and then the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int faceIndex = 0;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    // The path belongs to the match pattern, so it is copied before the pattern is destroyed.
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch)
            faceIndex = 0;
        *index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

// One FreeType library and face sized for the request, released together.
class CSizedFace {
public:
    // Every failure leaves m_face null, which is what IsOpen tests; callers must check it before
    // they use the face.
    explicit CSizedFace(const CTextFont& font) {
        if (font.m_height == 0 || FT_Init_FreeType(&m_library) != 0)
            return;
        std::string file;
        int index = 0;
        if (!FindFontFile(font, &file, &index) || FT_New_Face(m_library, file.c_str(), index, &m_face) != 0) {
            m_face = nullptr;
            return;
        }
        // In font units. The descender is normally negative, so the difference is the full cell:
        // 900 and -300 give 1200.
        const FT_Long unitsHigh = m_face->ascender - m_face->descender;
        // The sizes below divide by both values, so a face without them is given up here.
        if (!FT_IS_SCALABLE(m_face) || unitsHigh <= 0 || m_face->units_per_EM == 0) {
            Release();
            return;
        }
        FT_Size_RequestRec request = {};
        if (font.m_height > 0) {
            // The cell height: ascent plus descent.
            request.type = FT_SIZE_REQUEST_TYPE_CELL;
            // FreeType takes sizes in 1/64 pixel: a height of 24 becomes 1536. The width stays 0,
            // which makes it follow the height.
            request.height = FT_Long(font.m_height) * 64;
            m_height = font.m_height;
        } else {
            request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
            request.height = -FT_Long(font.m_height) * 64;
            // Converts the em height to the cell height: -20 with a cell of 1200 units and an em
            // of 1000 gives 20 * 1200 / 1000 = 24.
            m_height = int32_t(std::lround(double(-int64_t(font.m_height)) * double(unitsHigh) / m_face->units_per_EM));
        }
        if (FT_Request_Size(m_face, &request) != 0) {
            Release();
            return;
        }
        // Rows from the top of the cell down to the baseline: a height of 24 with an ascender of
        // 900 out of 1200 gives 18.
        m_baseline = int32_t(std::lround(double(m_height) * double(m_face->ascender) / double(unitsHigh)));
    }
    ~CSizedFace() { Release(); }
    CSizedFace(const CSizedFace&) = delete;
    CSizedFace& operator=(const CSizedFace&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    FT_Face Face() const { return m_face; }
    int32_t Height() const { return m_height; }
    int32_t Baseline() const { return m_baseline; }

private:
    // The face goes first, because closing the library also destroys its faces. The pointers are
    // cleared so that the destructor can call this again after a failed constructor.
    void Release() {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
        m_face = nullptr;
        m_library = nullptr;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int32_t m_height = 0;
    int32_t m_baseline = 0;
};

// The code points of UTF-8 text; a malformed sequence gives one replacement character per byte.
std::u32string DecodeUtf8(const CString& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    const size_t n = size_t(text.GetLength());
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start
        // a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // Also catches a sequence cut off by the end of the text. Each continuation byte adds
            // six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so decoding resumes at the next one: a text ending in E2
            // 82 gives two replacement characters.
            ++i;
        } else {
            out.push_back(cp);
            i += size_t(extra) + 1;
        }
    }
    return out;
}

// Rounds the advance from 1/64 pixel to the nearest pixel: 480 (7.5 pixels) gives 512 >> 6 = 8.
int32_t AdvancePixels(FT_GlyphSlot slot) { return int32_t((slot->advance.x + 32) >> 6); }

}  // namespace

CSize MeasureText(const CTextFont& font, const CString& text) {
    CSizedFace face(font);
    if (!face.IsOpen())
        return CSize(0, 0);
    int64_t width = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        // A glyph that fails to load adds no width; RenderText skips it in the same way.
        if (FT_Load_Char(face.Face(), FT_ULong(cp), LOAD_FLAGS) == 0)
            width += AdvancePixels(face.Face()->glyph);
    }
    return CSize(int32_t(std::min<int64_t>(width, INT32_MAX)), face.Height());
}

bool RenderText(const CTextFont& font, const CString& text, int32_t width, int32_t height, CTextBitmap* out) {
    *out = CTextBitmap();
    if (width <= 0 || height <= 0)
        return false;
    CSizedFace face(font);
    if (!face.IsOpen())
        return false;
    // Set only once the face is open, so a failure returns an empty bitmap.
    out->width = width;
    out->height = height;
    // Rows are padded to whole bytes: a width of 10 takes 2.
    out->rowBytes = (width + 7) / 8;
    out->bits.assign(size_t(out->rowBytes) * size_t(height), 0xFF);

    int64_t penX = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        if (penX >= width)
            break;
        if (FT_Load_Char(face.Face(), FT_ULong(cp), LOAD_FLAGS | FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0)
            continue;
        const FT_GlyphSlot slot = face.Face()->glyph;
        const FT_Bitmap& glyph = slot->bitmap;
        if (glyph.pixel_mode == FT_PIXEL_MODE_MONO) {
            const int64_t x0 = penX + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline: with the baseline at 18 and a top of 14
            // the glyph starts in row 4.
            const int64_t y0 = int64_t(face.Baseline()) - slot->bitmap_top;
            for (unsigned gy = 0; gy < glyph.rows; ++gy) {
                const int64_t y = y0 + gy;
                if (y < 0 || y >= height)
                    continue;
                // pitch is the glyph's own row stride, which can be larger than its width needs.
                const unsigned char* src = glyph.buffer + int64_t(gy) * glyph.pitch;
                uint8_t* dst = out->bits.data() + size_t(y) * size_t(out->rowBytes);
                for (unsigned gx = 0; gx < glyph.width; ++gx) {
                    const int64_t x = x0 + gx;
                    // Glyph pixels may fall left of the bitmap, as bitmap_left can be negative, or
                    // past its right edge; both are cut.
                    if (x < 0 || x >= width || !(src[gx / 8] & (0x80 >> (gx % 8))))
                        continue;
                    // Clearing a bit makes ink, so overlapping glyphs add up. For x = 10 this is
                    // bit 0x20 of byte 1.
                    dst[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
                }
            }
        }
        // The pen also moves on for glyphs without a monochrome bitmap.
        penX += AdvancePixels(slot);
    }
    return true;
}
