// CCmdTarget: an object that receives commands by id and notification code. Handlers are entered
// in a table (in place of a message map); OnCmdMsg answers TRUE when one handled the command.
#pragma once

#include "platform/ui/win_defs.h"

#include <functional>
#include <vector>

struct AFX_CMDHANDLERINFO;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // A handler for one control id and notification code (BN_CLICKED for menu commands).
    void MapCommand(UINT id, int code, std::function<void()> handler);
    // One handler for a range of ids; it receives the id.
    void MapCommandRange(UINT first, UINT last, int code, std::function<void(UINT)> handler);

    template <class T> void OnClicked(UINT id, void (T::*fn)()) {
        MapCommand(id, 0, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void OnNotify(UINT id, int code, void (T::*fn)()) {
        MapCommand(id, code, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }

private:
    struct Entry {
        UINT first, last;
        int code;
        std::function<void(UINT)> handler;
    };
    std::vector<Entry> m_handlers;
};
