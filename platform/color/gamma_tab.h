// CGammaTab: the 256-byte table of a gamma, entry i = floor((i / 255)^gamma × 255 + 0.5).
#pragma once

#include "platform/base/win_types.h"

class CGammaTab {
public:
    explicit CGammaTab(double gamma);

    BYTE operator[](int i) const { return m_table[i]; }
    const BYTE* GetTable() const { return m_table; }
    double GetGamma() const { return m_gamma; }

private:
    double m_gamma;
    BYTE m_table[256];
};
