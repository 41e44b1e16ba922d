// CSimSamples: the samples a simulated spot instrument measures: the instrument's white tile first,
// then a round of colour patches. Each sample has a reflectance spectrum (a fraction of 1 at any
// wavelength from 380 to 730 nm) and the XYZ it gives under D50 for the 2° observer, summed in
// 10 nm steps from 400 to 700 nm, with Y 100 for a perfect white.
#pragma once

class CSimSamples {
public:
    static constexpr int kWhiteTile = 0;
    static constexpr int kNextSample = -1;

    // Number of samples, the white tile included.
    static int Count();
    // The sample index: kNextSample is the white tile at first, then each colour patch in turn; any
    // other index is taken modulo Count(). Returns the sample measured.
    int Take(int index);
    int Current() const { return m_current; }

    static double Reflectance(int sample, int nanometres);
    // count values of the reflectance times scale, from firstNm on in 10 nm steps.
    static void Spectrum(int sample, int firstNm, int count, double scale, double* values);
    static void Xyz(int sample, double xyz[3]);

private:
    int m_current = -1;
};
