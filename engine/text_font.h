// CTextFont: the font request of the engine's text (the captions of placed images): a face name, a
// height and a weight, as the font dialogs of the programs give them. A positive height is the cell
// height (ascent plus descent) in pixels, a negative one the character (em) height.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>

class CTextFont {
public:
    enum : int { WEIGHT_NORMAL = 400, WEIGHT_BOLD = 700 };
    // The face used when none is named or the named one is not installed.
    static constexpr const char* FALLBACK_FACE = "DejaVu Sans";

    CTextFont() = default;
    CTextFont(const CString& face, int32_t height, int weight = WEIGHT_NORMAL, bool italic = false)
        : m_face(face), m_height(height), m_weight(weight), m_italic(italic) {}

    CString m_face;
    int32_t m_height = 0;
    int m_weight = WEIGHT_NORMAL;
    bool m_italic = false;
};
