// GammaFit: three primaries, a white and one gamma per channel fitted to a cube of device values and
// the colours measured for them (measured XYZ = Σ channel^gamma × primary, values / 65535). The fit
// alternates a least-squares solve for the primaries with a bounded search for each gamma.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/base/matrix3.h"
#include "platform/base/win_color_types.h"

class CColArr;

// Mean squared difference between the linearised values of one channel and device^gamma.
class CGammaError {
public:
    CGammaError(size_t count, const double* device, const double* linear)
        : m_count(count), m_device(device), m_linear(linear) {}
    double operator()(double gamma) const;

private:
    size_t m_count;
    const double* m_device;
    const double* m_linear;
};

// Two-point search for a minimum of f within [lower, upper], starting at *x (clamped); *x gets the
// best point. True when it converged within 10 rounds.
bool MinimizeBounded(const std::function<double(double)>& f, double* x, double lower, double upper);

class CGammaMatrixFit {
public:
    // measured and device: count triples each (0..65535), not owned.
    CGammaMatrixFit(size_t count, const WORD* measured, const WORD* device);

    // At most 20 rounds; false when a matrix could not be inverted.
    bool Fit();
    // Endpoints (adapted so they sum to D50), gammas and white; false, with the endpoints not
    // written, when the white has a component that is not positive.
    bool GetColorSpace(LOGCOLORSPACE* colorSpace, CIEXYZ* white) const;

    double GetDeviation() const { return m_deviation; }
    const CMatrix3& GetPrimaries() const { return m_primaries; }
    double GetGamma(int channel) const { return m_gamma[channel]; }

private:
    size_t m_count;
    const WORD* m_measuredIn;
    const WORD* m_deviceIn;
    CMatrix3 m_primaries;  // one primary per row
    double m_gamma[3] = {1.0, 1.0, 1.0};
    std::vector<double> m_device[3];
    std::vector<double> m_linear[3];
    std::vector<double> m_measured[3];
    double m_deviation = 0.0;
};

// The points of the cube's twelve edges (at least two coordinates 0 or n − 1), i, then j, then k
// fastest: 12n − 16 of them.
std::vector<std::array<int, 3>> CubeEdgePoints(int n);

// Fits the measured cube against the device cube (both of the same step count, at least 2). False
// when the cubes do not fit together or a matrix was singular; the outputs then hold what the fit
// left in them.
bool GammaFit(const CColArr& measured, const CColArr& device, LOGCOLORSPACE* colorSpace, CIEXYZ* white);
