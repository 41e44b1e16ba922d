/*
 * Computes all entries once; clamping precedes the cast because a negative gamma gives values
 * above 255.
 */
#include "platform/color/gamma_tab.h"

#include <cmath>

CGammaTab::CGammaTab(double gamma) : m_gamma(gamma) {
    for (int i = 0; i < 256; ++i) {
        double v = std::floor(std::pow(i / 255.0, gamma) * 255.0 + 0.5);
        m_table[i] = BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}
