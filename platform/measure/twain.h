// CTwain: the scanner hook of the main frame. Scans arrive as posted messages of the frame, so the
// hook takes no message of a page's loop.
#pragma once

#include "platform/base/win_types.h"

struct MSG;

class CTwain {
public:
    // TRUE when the message belonged to a scan and was handled; never here.
    BOOL TwainMessageHook(MSG* pMsg) const;
};
