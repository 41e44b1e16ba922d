// The gamut value of a link: sampled once on a grid over the 8-bit input, interpolated per pixel.
#include <cmath>

#include "platform/color/lcms_link.h"

namespace {

// Colour differences below this (plus twice the profile's own round-trip error at the boundary) count
// as inside the gamut.
constexpr double kTolerance = 3.0;

// The plain Euclidean distance in Lab.
double DeltaE(const cmsCIELab& a, const cmsCIELab& b) {
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

}  // namespace

// Takes every grid point to Lab through toPcs, sends that colour through the gamut profile's
// device space and back, and stores how far it moved as one byte. Transform later interpolates in
// this table. The chain must end in Lab, and Prepare has cleared any earlier table before this
// runs.
bool CLcmsLink::BuildGamutTable(int inFormat, const Chain& toPcs, cmsHPROFILE gamutProfile) {
    int inputs;
    cmsUInt32Number sampleFormat;
    switch (inFormat) {
    case LINK_FORMAT_RGB:
        inputs = 3;
        sampleFormat = TYPE_RGB_DBL;
        m_gamutTable = std::make_unique<CMft3_8>(33, 1);
        break;
    case LINK_FORMAT_LAB:
        inputs = 3;
        sampleFormat = TYPE_Lab_DBL;
        m_gamutTable = std::make_unique<CMft3_8>(33, 1);
        break;
    case LINK_FORMAT_CMYK:
        inputs = 4;
        sampleFormat = TYPE_CMYK_DBL;
        m_gamutTable = std::make_unique<CMft4_8>(17, 1);
        break;
    default:
        return false;  // gamut values of n-colour data are not offered
    }

    // The grid points' input values in the sampling format.
    const int n = m_gamutTable->GetGridPoints();
    const size_t points = m_gamutTable->GetPointCount();
    std::vector<double> samples(points * size_t(inputs));
    for (size_t p = 0; p < points; ++p) {
        // The last input varies fastest. With 33 points per input, point 34 splits into 34 % 33 =
        // 1 for input 2, then 1 for input 1 and 0 for input 0.
        size_t rest = p;
        for (int a = inputs - 1; a >= 0; --a) {
            const double byte = double(rest % size_t(n)) * 255.0 / (n - 1);
            rest /= size_t(n);
            double value;
            // Each lcms2 double format has its own range: RGB runs 0 to 1, CMYK 0 to 100 percent,
            // L 0 to 100, and a and b are the byte less 128. A byte value of 127.5 thus gives 0.5,
            // 50, 50 and -0.5.
            if (inFormat == LINK_FORMAT_RGB) value = byte / 255.0;
            else if (inFormat == LINK_FORMAT_CMYK) value = byte * 100.0 / 255.0;
            else value = a == 0 ? byte * 100.0 / 255.0 : byte - 128.0;
            samples[p * size_t(inputs) + size_t(a)] = value;
        }
    }

    std::vector<cmsHPROFILE> profiles = toPcs.profiles;
    std::vector<cmsUInt32Number> intents = toPcs.intents;
    std::vector<cmsBool> bpc(profiles.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(profiles.size(), 1.0);
    // The transform runs only once per grid point, so the flags make lcms2 evaluate the profiles
    // directly rather than through an optimised table that would add its own error.
    cmsHTRANSFORM toLab = cmsCreateExtendedTransform(
        m_context, cmsUInt32Number(profiles.size()), profiles.data(), bpc.data(), intents.data(), adaptation.data(),
        nullptr, 0, sampleFormat, TYPE_Lab_DBL, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsHPROFILE lab = Temporary(cmsCreateLab4ProfileTHR(m_context, nullptr));
    // The gamut profile stands twice in the chain: first Lab to device, then device back to Lab. A
    // colour the device can reach returns almost unchanged.
    cmsHPROFILE roundTrip[4] = {lab, gamutProfile, gamutProfile, lab};
    cmsUInt32Number relative[4] = {INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC,
                                   INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC};
    cmsBool noBpc[4] = {FALSE, FALSE, FALSE, FALSE};
    cmsFloat64Number full[4] = {1, 1, 1, 1};
    cmsHTRANSFORM throughDevice =
        lab ? cmsCreateExtendedTransform(m_context, 4, roundTrip, noBpc, relative, full, nullptr, 0, TYPE_Lab_DBL,
                                         TYPE_Lab_DBL, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
            : nullptr;
    bool ok = toLab && throughDevice;
    if (ok) {
        std::vector<cmsCIELab> colour(points), once(points), twice(points);
        cmsDoTransform(toLab, samples.data(), colour.data(), cmsUInt32Number(points));
        cmsDoTransform(throughDevice, colour.data(), once.data(), cmsUInt32Number(points));
        cmsDoTransform(throughDevice, once.data(), twice.data(), cmsUInt32Number(points));
        std::vector<BYTE> values(points);
        for (size_t p = 0; p < points; ++p) {
            // The round trip of a colour on the boundary shows the profile's own error there.
            const double excess = DeltaE(colour[p], once[p]) - (kTolerance + 2.0 * DeltaE(once[p], twice[p]));
            // The negated test stores 0 for NaN as well as for colours within the tolerance;
            // larger values stop at 255.
            values[p] = BYTE(!(excess > 0) ? 0 : excess >= 255 ? 255 : std::lround(excess));
        }
        m_gamutTable->Define(values.data(), values.size());
    }
    // Either transform may exist without the other after a failure, so each is tested on its own.
    // The Lab profile stays in the temporaries until Unprepare.
    if (toLab) cmsDeleteTransform(toLab);
    if (throughDevice) cmsDeleteTransform(throughDevice);
    if (!ok) m_gamutTable.reset();
    return ok;
}
