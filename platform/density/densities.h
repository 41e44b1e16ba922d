// CDensities: the density curves of a printer, one per ink. A curve is a fixed record of 270 16-bit words
// (540 bytes from one curve to the next): word 0 holds the number of inputs (256), word 1 the ink index,
// words 2 to 257 the output for inputs 0 to 255, the rest is reserved (0). Outputs are in the density scale
// of the dither libraries, 0 no ink to 4095 full ink.
#pragma once

#include <cstdint>
#include <vector>

class CDensities {
public:
    static constexpr int kCurveWords = 270;
    static constexpr int kFirstOutput = 2;
    static constexpr int kMaxCurves = 32;
    static constexpr std::uint16_t kFullInk = 4095;

    // n linear curves, input 0..255 onto 0..4095 (rounded); n is held to 0..kMaxCurves.
    void Initialize(int n);
    int GetCount() const { return static_cast<int>(m_words.size() / kCurveWords); }
    // The whole record of curve k, null when there is no such curve.
    const std::uint16_t* GetCurve(int k) const;
    // Replaces the curves by count curves of 256 outputs each (outputs[k * 256 + v]).
    bool SetCurves(int count, const std::uint16_t* outputs);

    // The record of a linear curve, the same for every caller.
    static const std::uint16_t* DefaultCurve();

private:
    std::vector<std::uint16_t> m_words;
};
