// Source samples to host pixels.
#include "plugins/importers/pixel_map.h"

#include <cstring>

namespace imp {

namespace {

// Channels past the cases below keep paper 0, so for ink models white paper means no ink; Row
// blends towards these values when there is alpha.
void SetPaper(PixelMap& m, int32_t model) {
    for (uint32_t c = 0; c < m.outChannels; ++c) {
        m.paper[c] = 0;
        m.zero[c] = 0;
    }
    if (model == IMP_MODEL_RGB) {
        for (uint32_t c = 0; c < 3 && c < m.outChannels; ++c) m.paper[c] = 255;
    } else if (model == IMP_MODEL_LAB) {
        m.paper[0] = 255;
        // Neutral a and b sit at 128, and paper equals zero here, so premultiplied a and b gain
        // nothing from the paper.
        for (uint32_t c = 1; c < 3 && c < m.outChannels; ++c) m.paper[c] = m.zero[c] = 128;
    }
}

}  // namespace

// Samples from index `colour` on are stepped over by Row; `colour` must not exceed
// IMP_MAX_CHANNELS.
PixelMap PixelMap::Direct(uint32_t inChannels, uint32_t colour, int32_t model) {
    PixelMap m;
    m.inChannels = inChannels;
    m.outChannels = colour;
    for (uint32_t c = 0; c < colour; ++c) m.source[c] = static_cast<uint8_t>(c);
    SetPaper(m, model);
    return m;
}

PixelMap PixelMap::GreyToRgb(uint32_t inChannels, bool minIsWhite) {
    PixelMap m;
    m.inChannels = inChannels;
    m.outChannels = 3;
    // source stays all zero, so the three outputs repeat sample 0.
    for (uint32_t c = 0; c < 3; ++c) m.invert[c] = minIsWhite ? 1 : 0;
    SetPaper(m, IMP_MODEL_RGB);
    return m;
}

bool PixelMap::IsCopy() const {
    if (alpha != Alpha::None || inChannels != outChannels) return false;
    for (uint32_t c = 0; c < outChannels; ++c)
        if (source[c] != c || invert[c]) return false;
    return true;
}

void PixelMap::Row(const uint8_t* in, uint8_t* out, size_t n) const {
    if (IsCopy()) {
        // memcpy requires that in and out do not overlap.
        std::memcpy(out, in, n * outChannels);
        return;
    }
    const uint32_t inc = inChannels, outc = outChannels;
    if (alpha == Alpha::None) {
        for (size_t x = 0; x < n; ++x, in += inc, out += outc)
            for (uint32_t c = 0; c < outc; ++c) {
                uint8_t v = in[source[c]];
                out[c] = invert[c] ? uint8_t(255 - v) : v;
            }
        return;
    }
    for (size_t x = 0; x < n; ++x, in += inc, out += outc) {
        const uint32_t a = in[alphaSample];
        for (uint32_t c = 0; c < outc; ++c) {
            uint32_t v = in[source[c]];
            // Inversion comes before blending because paper is in host values.
            if (invert[c]) v = 255 - v;
            if (alpha == Alpha::Unassociated) {
                // Adding 127 rounds to nearest: v 100, a 128, paper 255 gives 45312 / 255 = 177.
                out[c] = static_cast<uint8_t>((v * a + paper[c] * (255 - a) + 127) / 255);
            } else {
                // Premultiplied: the sample already holds colour times alpha (measured from "no colour").
                int32_t r = int32_t(v) + (int32_t(paper[c]) - int32_t(zero[c])) * int32_t(255 - a) / 255;
                // Clamped because a sample can exceed its alpha: v 200, a 128 on RGB paper gives
                // 200 + 127 = 327, stored as 255.
                out[c] = static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
            }
        }
    }
}

}  // namespace imp
