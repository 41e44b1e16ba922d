// CNotifyLink: where a modeless dialog, sheet or tool window reports OK, Cancel and its other codes:
// the command target's OnCmdMsg with the link's control id and the code.
#pragma once

#include "platform/ui/cmd_target.h"

struct CNotifyLink {
    UINT id = 0;
    CCmdTarget* target = nullptr;  // not owned

    void Set(UINT notifyId, CCmdTarget* notifyTarget) {
        id = notifyId;
        target = notifyTarget;
    }
    void Notify(int code) const {
        if (target) target->OnCmdMsg(id, code, nullptr, nullptr);
    }
};
