/*
 * Linearises the three channels with a power of 2.2 and mixes them through the primaries' matrix;
 * full white gives Y = 21.26 + 71.52 + 7.22 = 100.
 */
#include "platform/measure/synthetic_display.h"

#include <cmath>

void SyntheticDisplayXyz(unsigned r, unsigned g, unsigned b, double xyz[3]) {
    static const double kPrimaries[3][3] = {
        {41.24, 35.76, 18.05},
        {21.26, 71.52, 7.22},
        {1.93, 11.92, 95.05},
    };
    // Only the low eight bits count, so 256 acts as 0.
    const double linear[3] = {std::pow((r & 0xFF) / 255.0, 2.2), std::pow((g & 0xFF) / 255.0, 2.2),
                              std::pow((b & 0xFF) / 255.0, 2.2)};
    for (int row = 0; row < 3; ++row)
        xyz[row] = kPrimaries[row][0] * linear[0] + kPrimaries[row][1] * linear[1] + kPrimaries[row][2] * linear[2];
}
