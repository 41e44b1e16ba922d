// CLogColorSpace: a device colour space by primaries: a LOGCOLORSPACE record (endpoints and gammas in
// 16.16), a white point and a valid flag.
#pragma once

#include "platform/base/runtime_class.h"
#include "platform/base/win_color_types.h"

class CLogColorSpace : public CObject {
    DECLARE_SERIAL(CLogColorSpace)

public:
    // Identity primaries, gammas 1.0, white (65536, 65536, 65536), not valid; other members zero.
    CLogColorSpace();

    void Set(const LOGCOLORSPACE& colorSpace, const CIEXYZ& white);
    bool IsValid() const { return m_valid != 0; }
    // The 328 record bytes, the 12 white bytes and the valid flag, as they stand.
    void Serialize(CArchive& ar) override;

    LOGCOLORSPACE m_colorSpace;
    CIEXYZ m_white;
    DWORD m_valid = 0;
};
