// Turns a row of 8-bit source samples into the host's pixels: picks and orders channels, inverts
// where the source counts the other way, expands grey to RGB and composites alpha over white paper.
// The rules are the importers' common decisions (docs/formats/importers.md).
#pragma once

#include "plugins/sdk/importer.h"

#include <cstddef>
#include <cstdint>

namespace imp {

// 16-bit sample to 8 bits, rounded.
inline uint8_t Reduce16(uint32_t v) { return static_cast<uint8_t>((v * 255u + 32767u) / 65535u); }

enum class Alpha { None, Unassociated, Associated };

struct PixelMap {
    uint32_t inChannels = 0;                 // samples per source pixel
    uint32_t outChannels = 0;                // bytes per host pixel
    uint8_t source[IMP_MAX_CHANNELS] = {};   // source sample of each host channel
    uint8_t invert[IMP_MAX_CHANNELS] = {};   // 1: the host value is 255 minus the sample
    uint8_t paper[IMP_MAX_CHANNELS] = {};    // host value of white paper per channel
    uint8_t zero[IMP_MAX_CHANNELS] = {};     // host value of "no colour" (128 for Lab a and b, else 0)
    Alpha alpha = Alpha::None;
    uint32_t alphaSample = 0;                // source sample of the alpha when there is one

    // The usual maps: `colour` host channels taken in order from the first samples.
    static PixelMap Direct(uint32_t inChannels, uint32_t colour, int32_t model);
    // Grey in sample 0 to RGB.
    static PixelMap GreyToRgb(uint32_t inChannels, bool minIsWhite);
    void SetAlpha(Alpha kind, uint32_t sample) {
        alpha = kind;
        alphaSample = sample;
    }
    bool IsCopy() const;

    // Maps n pixels.
    void Row(const uint8_t* in, uint8_t* out, size_t n) const;
};

}  // namespace imp
