/*
 * Models the samples of a simulated spot instrument as smooth reflectance curves computed from a
 * small table. Take chooses the current sample and keeps it in m_current. Reflectance evaluates a
 * curve at one wavelength, and both Spectrum and Xyz are built on it, so the two agree for a given
 * sample.
 */
#include "platform/measure/sim_samples.h"

#include <cmath>
#include <iterator>

namespace {

// Reflectance = base + gain in each band, with soft edges of 12 nm.
struct Band {
    // Limits in nanometres; a band whose end is not above its start is absent.
    double from, to;
};
struct Sample {
    // In the table base plus gain stays below 1, so no sample reflects more than a perfect white.
    double base, gain;
    Band bands[2];
};

constexpr Band kNone = {0, 0};
constexpr Sample kSamples[] = {
    {0.86, 0.02, {{380, 800}, kNone}},      // white tile
    {0.05, 0.80, {{590, 800}, kNone}},      // red
    {0.06, 0.62, {{485, 585}, kNone}},      // green
    {0.07, 0.70, {{380, 500}, kNone}},      // blue
    {0.05, 0.72, {{380, 575}, kNone}},      // cyan
    {0.06, 0.74, {{380, 480}, {590, 800}}}, // magenta
    {0.08, 0.80, {{505, 800}, kNone}},      // yellow
    {0.34, 0.00, {kNone, kNone}},           // mid grey
};

// CIE 1931 2° colour matching functions and the D50 power, 400..700 nm in 10 nm steps.
constexpr double kCmf[31][3] = {
    {0.01431, 0.000396, 0.06785}, {0.04351, 0.00121, 0.2074}, {0.13438, 0.004, 0.6456},
    {0.2839, 0.0116, 1.3856},     {0.34828, 0.023, 1.74706},  {0.3362, 0.038, 1.77211},
    {0.2908, 0.06, 1.6692},       {0.19536, 0.09098, 1.28764}, {0.09564, 0.13902, 0.81295},
    {0.03201, 0.20802, 0.46518},  {0.0049, 0.323, 0.272},     {0.0093, 0.503, 0.1582},
    {0.06327, 0.71, 0.07825},     {0.1655, 0.862, 0.04216},   {0.2904, 0.954, 0.0203},
    {0.43345, 0.99495, 0.00875},  {0.5945, 0.995, 0.0039},    {0.7621, 0.952, 0.0021},
    {0.9163, 0.87, 0.00165},      {1.0263, 0.757, 0.0011},    {1.0622, 0.631, 0.0008},
    {1.0026, 0.503, 0.00034},     {0.85445, 0.381, 0.00019},  {0.6424, 0.265, 0.00005},
    {0.4479, 0.175, 0.00002},     {0.2835, 0.107, 0},         {0.1649, 0.061, 0},
    {0.0874, 0.032, 0},           {0.04677, 0.017, 0},        {0.0227, 0.00821, 0},
    {0.011359, 0.004102, 0}};
// Element i belongs to 400 + 10 * i nm, as in kCmf; Xyz indexes both tables together.
constexpr double kD50[31] = {49.31, 56.51, 60.03, 57.82, 74.82, 87.25, 90.61, 91.37, 95.11, 91.96, 95.72,
                             96.61, 97.13, 102.10, 100.75, 102.32, 100.0, 97.74, 98.92, 93.50, 97.69, 99.27,
                             99.04, 95.72, 98.86, 95.67, 98.19, 103.00, 99.13, 87.38, 91.60};

// A logistic step: 0.5 at the edge itself and about 0.73 at 12 nm inside. Red at 590 nm therefore
// reflects about 0.05 + 0.80 * 0.5 = 0.45.
double Edge(double x) { return 1.0 / (1.0 + std::exp(-x / 12.0)); }

}  // namespace

int CSimSamples::Count() { return int(std::size(kSamples)); }

int CSimSamples::Take(int index) {
    // With eight samples the round goes from 0 to 1, on to 7, then 1 + 7 % 7 = 1, so the white
    // tile is not repeated. Adding Count() to the remainder handles other negative indexes: -2
    // becomes 6.
    if (index == kNextSample) m_current = m_current < 0 ? kWhiteTile : 1 + m_current % (Count() - 1);
    else m_current = ((index % Count()) + Count()) % Count();
    return m_current;
}

double CSimSamples::Reflectance(int sample, int nanometres) {
    const Sample& s = kSamples[((sample % Count()) + Count()) % Count()];
    double band = 0;
    for (const Band& b : s.bands)
        if (b.to > b.from) band += Edge(nanometres - b.from) * Edge(b.to - nanometres);
    return s.base + s.gain * band;
}

void CSimSamples::Spectrum(int sample, int firstNm, int count, double scale, double* values) {
    for (int i = 0; i < count; ++i) values[i] = scale * Reflectance(sample, firstNm + 10 * i);
}

void CSimSamples::Xyz(int sample, double xyz[3]) {
    double sum[3] = {0, 0, 0}, white = 0;
    for (int i = 0; i < 31; ++i) {
        const double r = Reflectance(sample, 400 + 10 * i);
        for (int c = 0; c < 3; ++c) sum[c] += r * kD50[i] * kCmf[i][c];
        white += kD50[i] * kCmf[i][1];
    }
    // Dividing by the illuminant's own Y sum puts a perfect white at Y 100 and cancels the step
    // width. The grey reflects 0.34 throughout, so its Y is 34.
    for (int c = 0; c < 3; ++c) xyz[c] = 100.0 * sum[c] / white;
}
