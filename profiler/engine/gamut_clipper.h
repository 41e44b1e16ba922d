// CGamutPolyeder: the hue ring of the most saturated printable colours (the six cube edges through
// the primaries and secondaries), giving for a colour the cusp at its hue and a first target on the
// gamut. CGamutClipper: moves an out-of-gamut colour onto the gamut boundary by bisection between
// that target and the colour, testing with the interpolated gamut table.
#pragma once

#include <vector>

#include "platform/base/runtime_class.h"
#include "platform/color/mft_16.h"
#include "profiler/engine/lab_input_func.h"

class CDeviceLabSource;

class CGamutPolyeder : public CObject {
public:
    explicit CGamutPolyeder(CDeviceLabSource& device);

    // The segment s (0 .. R − 1) between ring entries s and s + 1 whose hues enclose hue (degrees).
    int FindHueSegment(double hue) const;
    // 1 when the target is the cusp itself, else 0.
    int MapToGamutByHue(const WORD* colour, WORD* target) const;

    int GetRingSize() const { return m_size; }
    const WORD* GetRingEntry(int index) const { return &m_ring[size_t(index) * 3]; }
    double GetHue(int index) const { return m_hue[size_t(index)]; }

private:
    int m_size;                 // R = 6 (n − 1)
    std::vector<WORD> m_ring;   // R + 1 Lab16 triples, the last repeating the first
    std::vector<double> m_hue;  // degrees, −180 .. 180
    WORD m_blackL;
};

class CGamutClipper : public CObject {
public:
    static constexpr WORD kThreshold = 26214;

    // gamut: grid coordinates of the input tables to the out-of-gamut amount (one output); tables:
    // the Lab input tables, 3 × 256 bytes. Neither is kept beyond what is copied; gamut must outlive
    // the clipper.
    CGamutClipper(const CMft_16& gamut, const BYTE* tables, CDeviceLabSource& device);

    // 0 and out = colour when the colour is inside; else 1 and out = the boundary point found.
    int Clip(const WORD* colour, WORD* out);

    WORD Amount(const WORD* lab) const;
    DWORD GetTolerance() const { return m_tolerance; }
    const CGamutPolyeder& GetPolyeder() const { return m_polyeder; }

private:
    const CMft_16& m_gamut;
    CLabInputFunc m_input;
    CGamutPolyeder m_polyeder;
    DWORD m_tolerance;
    WORD m_inside[3] = {0, 0, 0};
    WORD m_outside[3] = {0, 0, 0};
};
