// CProfUserParms: the user's choices for a printer profile: the rendering intent (0, 1 or 3), which
// the generator picks its tables by and writes into the profile header.
#pragma once

#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

class CProfUserParms : public CObject {
    DECLARE_SERIAL(CProfUserParms)

public:
    CProfUserParms() = default;

    // Version then intent (32-bit each); loading keeps version 1.
    void Serialize(CArchive& ar) override;

    DWORD m_version = 1;
    DWORD m_renderingIntent = 0;
};
