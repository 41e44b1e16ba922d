/*
 * Loads an ICC profile into lcms2 and reduces an RGB matrix profile to a colorant matrix and one
 * gamma per channel. Open has to succeed before GetMatrixAndGammas gives a result; it passes the
 * file through CIccProfile first and hands lcms2 the checked bytes, not the path. Tone curves that
 * are not a plain power are sampled and given to BestFitGamma, which searches for the closest
 * exponent.
 */
#include "platform/color/icc_profile_read.h"

#include <lcms2.h>

#include <cmath>
#include <vector>

#include "platform/color/icc_profile.h"

namespace {

void SilentErrors(cmsContext, cmsUInt32Number, const char*) {}

// These limits bound both the search in BestFitGamma and the range CurveGamma accepts.
constexpr double kMinGamma = 0.01;
constexpr double kMaxGamma = 100.0;

// Needs count of at least 2, because count - 1 is the divisor; BestFitGamma tests that before
// calling.
double FitError(const float* samples, int count, double gamma) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = std::pow(double(i) / (count - 1), gamma) - samples[i];
        sum += d * d;
    }
    return sum;
}

// A pure power curve (a 'curv' of one entry or a parametric curve of type 1) gives its exponent.
bool PureGamma(const cmsToneCurve* curve, double* gamma) {
    if (cmsGetToneCurveParametricType(curve) != 1) return false;
    const cmsFloat64Number* params = cmsGetToneCurveParams(curve);
    if (!params) return false;
    *gamma = params[0];
    return true;
}

bool CurveGamma(const cmsToneCurve* curve, double* gamma) {
    if (!PureGamma(curve, gamma)) {
        constexpr int kSamples = 256;
        std::vector<float> samples(kSamples);
        for (int i = 0; i < kSamples; ++i)
            samples[size_t(i)] = cmsEvalToneCurveFloat(curve, cmsFloat32Number(double(i) / (kSamples - 1)));
        *gamma = BestFitGamma(samples.data(), kSamples);
    }
    // An exponent taken straight from the profile can have any value, so the range test applies to
    // it as well as to a fitted one.
    return std::isfinite(*gamma) && *gamma >= kMinGamma && *gamma <= kMaxGamma;
}

}  // namespace

double BestFitGamma(const float* samples, int count) {
    if (!samples || count < 2) return 1.0;
    // Golden-section search on ln g: the error is unimodal in the exponent for monotone curves.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = std::log(kMinGamma), b = std::log(kMaxGamma);
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = FitError(samples, count, std::exp(c)), fd = FitError(samples, count, std::exp(d));
    // Each round keeps about 0.618 of the interval and computes one new error. The start width ln
    // 100 - ln 0.01 is about 9.21, and 80 rounds shrink it below 1e-15.
    for (int i = 0; i < 80; ++i) {
        // The minimum lies below d, so the old c becomes the new d with its error reused; this
        // works because ratio squared equals 1 - ratio.
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = FitError(samples, count, std::exp(c));
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = FitError(samples, count, std::exp(d));
        }
    }
    return std::exp((a + b) / 2.0);
}

CIccProfileRead::CIccProfileRead() {
    m_context = cmsCreateContext(nullptr, nullptr);
    if (m_context) cmsSetLogErrorHandlerTHR(static_cast<cmsContext>(m_context), SilentErrors);
}

CIccProfileRead::~CIccProfileRead() {
    // The profile was opened in this context, so it must be closed before the context is deleted.
    Close();
    if (m_context) cmsDeleteContext(static_cast<cmsContext>(m_context));
}

BOOL CIccProfileRead::Open(const char* path) {
    Close();
    if (!path || !*path || !m_context) return FALSE;
    CIccProfile icc;
    if (!icc.ReadFile(path)) return FALSE;
    const std::vector<BYTE>& bytes = icc.FileBytes();
    // lcms2 copies the memory block when it opens it, so icc and its bytes may go away on return.
    m_profile = cmsOpenProfileFromMemTHR(static_cast<cmsContext>(m_context), bytes.data(),
                                         cmsUInt32Number(bytes.size()));
    return m_profile != nullptr;
}

void CIccProfileRead::Close() {
    if (m_profile) cmsCloseProfile(static_cast<cmsHPROFILE>(m_profile));
    m_profile = nullptr;
}

BOOL CIccProfileUse::GetMatrixAndGammas(CMatrix3* matrix, double gammas[3]) const {
    if (!m_profile || !matrix || !gammas) return FALSE;
    auto profile = static_cast<cmsHPROFILE>(m_profile);
    if (cmsGetColorSpace(profile) != cmsSigRgbData) return FALSE;
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    CMatrix3 m;
    double g[3];
    for (int c = 0; c < 3; ++c) {
        // Both pointers belong to the lcms2 profile and must not be freed here.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (!xyz || !curve) return FALSE;
        m(c, 0) = xyz->X;
        m(c, 1) = xyz->Y;
        m(c, 2) = xyz->Z;
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(m(c, i))) return FALSE;
        if (!CurveGamma(curve, &g[c])) return FALSE;
    }
    *matrix = m;
    // Written only after all three channels have passed, so a failure leaves the caller's values
    // alone.
    for (int c = 0; c < 3; ++c) gammas[c] = g[c];
    return TRUE;
}
