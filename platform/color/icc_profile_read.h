// CIccProfileRead: an ICC profile file opened for reading through lcms2 (checked by CIccProfile
// first, so a damaged file is refused before lcms2 sees it). CIccProfileUse reads what the profiler
// takes from an open RGB matrix profile: the colorants and one gamma per channel.
#pragma once

#include "platform/base/matrix3.h"
#include "platform/base/win_types.h"

class CIccProfileRead {
public:
    CIccProfileRead();
    virtual ~CIccProfileRead();
    CIccProfileRead(const CIccProfileRead&) = delete;
    CIccProfileRead& operator=(const CIccProfileRead&) = delete;

    // Closes what was open, then opens the file; FALSE (and nothing open) when it is no readable profile.
    BOOL Open(const char* path);
    void Close();
    bool IsOpen() const { return m_profile != nullptr; }

protected:
    void* m_context = nullptr;  // cmsContext
    void* m_profile = nullptr;  // cmsHPROFILE
};

class CIccProfileUse : public CIccProfileRead {
public:
    // The XYZ of the red, green and blue colorants as the rows of matrix (so rgb × matrix is the
    // linear colour's XYZ, 1.0 for the white's Y) and the gamma of each TRC: the curve's own gamma
    // when it is a pure power curve, else the gamma whose power curve fits it best (least squares
    // over 256 samples, about 2.2 for sRGB). FALSE, with both outputs untouched, when the profile is
    // not open, is not RGB, lacks a colorant or TRC tag, or gives a value that is not finite (or a
    // gamma outside 0.01 to 100).
    BOOL GetMatrixAndGammas(CMatrix3* matrix, double gammas[3]) const;
};

// The exponent g whose curve x^g is nearest to samples[i] at x = i / (count - 1) in least squares,
// searched within 0.01 to 100; 1.0 for fewer than two samples.
double BestFitGamma(const float* samples, int count);
