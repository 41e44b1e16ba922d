// OPI comment parsing and the corner rule.
#include "postscript/opi_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "postscript/dsc_token.h"

namespace {

// The value behind keyword when text begins with it (case-sensitive), else null.
const char* After(const char* text, const char* keyword) {
    // Callers get a pointer into the same text, just past the keyword, so it lives as long as the
    // line does.
    size_t n = std::strlen(keyword);
    return std::strncmp(text, keyword, n) == 0 ? text + n : nullptr;
}

// Reads the values one after another, each scan starting where the last one stopped. The first
// failure ends it with the array partly filled, so callers use the values only when this answers
// true.
template <typename T, size_t N>
bool ScanAll(const char* p, T (&values)[N], const char* (*scan)(const char*, T&)) {
    for (T& v : values)
        if (!(p = scan(p, v))) return false;
    return true;
}

}  // namespace

bool COpiImage::ParseComment(const char* text) {
    if (const char* p = After(text, "ALDImageDimensions:")) {
        int32_t v[2];
        if (ScanAll(p, v, ScanInt)) {
            m_width = v[0];
            m_height = v[1];
            // A crop rectangle that already has an area is kept, so the crop comment may come
            // before or after the dimensions. Otherwise the crop becomes the whole image.
            if (m_cropRect.Width() <= 0 || m_cropRect.Height() <= 0) m_cropRect = CRect(0, 0, m_width, m_height);
        }
        return true;
    }
    if (const char* p = After(text, "ALDImageCropRect:")) {
        int32_t v[4];
        if (ScanAll(p, v, ScanInt)) m_cropRect = CRect(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (const char* p = After(text, "ALDImagePosition:")) {
        float v[8];
        if (ScanAll(p, v, ScanFloat)) SetCorners(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        return true;
    }
    return false;
}

void COpiImage::SetCorners(float llx, float lly, float ulx, float uly, float urx, float ury, float lrx, float lry) {
    m_normalised = 0;
    // The left corners share x, the right corners share x, and top and bottom each share y: the
    // image stands upright or upside down, possibly mirrored.
    if (ulx == llx && lrx == urx && ury == uly && lry == lly) {
        if (urx > llx && ury > lly) {
            m_rotation = 0;
            m_position.Set(llx, lly, urx, ury);
        } else if (urx < llx && ury < lly) {
            m_rotation = 180;
            m_position.Set(urx, ury, llx, lly);
        } else {
            // Only one axis runs backwards, or a side is zero. A mirrored axis is swapped and
            // flagged: llx 100, urx 40, lly 10, ury 50 gives 40, 10, 100, 50 with rotation 0.
            m_rotation = 0;
            if (urx < llx) std::swap(urx, llx), m_normalised = 1;
            if (ury < lly) std::swap(ury, lly), m_normalised = 1;
            m_position.Set(llx, lly, urx, ury);
        }
        return;
    }
    // The image's lower edge runs vertically, so this is a quarter turn. With lower-left 100, 300,
    // upper-left 200, 300 and lower-right 100, 50 the rotation is 90 and the position 100, 50,
    // 200, 300.
    if (lrx == llx && urx == ulx && uly == lly && lry == ury) {
        if (lrx < ulx && lry < uly) {
            m_rotation = 90;
            m_position.Set(lrx, lry, ulx, uly);
        } else if (lrx > ulx && lry > uly) {
            m_rotation = 270;
            m_position.Set(ulx, uly, lrx, lry);
        } else {
            m_rotation = 90;
            if (lrx > ulx) std::swap(lrx, ulx), m_normalised = 1;
            if (lry > uly) std::swap(lry, uly), m_normalised = 1;
            m_position.Set(lrx, lry, ulx, uly);
        }
        return;
    }
    // Skewed or freely turned corners have no rotation of their own here, so the bounding box of
    // all four stands in for them, flagged as normalised.
    m_rotation = 0;
    m_normalised = 1;
    m_position.Set(std::min({llx, ulx, urx, lrx}), std::min({lly, uly, ury, lry}), std::max({llx, ulx, urx, lrx}),
                   std::max({lly, uly, ury, lry}));
}

bool COpiImage::IsEqual(const COpiImage& other) const {
    return m_fileName == other.m_fileName && m_width == other.m_width && m_height == other.m_height &&
           m_cropRect == other.m_cropRect && m_position == other.m_position && m_rotation == other.m_rotation;
}
