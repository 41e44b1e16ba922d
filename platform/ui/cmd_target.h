// CCmdTarget: an object that receives commands by id and notification code. Handlers are entered
// in a table (in place of a message map): commands, extended commands that may decline, update
// handlers (CN_UPDATE_COMMAND_UI with a CCmdUI) and WM_NOTIFY notifications. OnCmdMsg answers TRUE
// when one handled the message. Entries made later win over earlier ones, so a derived class
// that maps an id in its constructor replaces what its base mapped.
#pragma once

#include "platform/base/runtime_class.h"
#include "platform/ui/win_defs.h"

#include <functional>
#include <vector>

class CCmdTarget;
class CCmdUI;
struct NMHDR;

// Given to OnCmdMsg by callers that only ask whether a handler exists; it receives the target.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

// The pExtra of a WM_NOTIFY routed through OnCmdMsg (code MAKELONG(notify code, WM_NOTIFY)).
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // A handler for one control id and notification code (CN_COMMAND, 0, for menu commands).
    void MapCommand(UINT id, int code, std::function<void()> handler);
    // One handler for a range of ids; it receives the id.
    void MapCommandRange(UINT first, UINT last, int code, std::function<void(UINT)> handler);
    // An extended command handler: FALSE lets the command go on to the next target.
    void MapCommandEx(UINT first, UINT last, std::function<BOOL(UINT)> handler);
    // Update handlers, run before menus open and at idle for the bars.
    void MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler);
    void MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);
    // WM_NOTIFY from the control with that id and notification code.
    void MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);

    template <class T> void OnClicked(UINT id, void (T::*fn)()) {
        MapCommand(id, 0, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void OnNotify(UINT id, int code, void (T::*fn)()) {
        MapCommand(id, code, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void OnUpdate(UINT id, void (T::*fn)(CCmdUI*)) {
        MapUpdateCommandUI(id, [this, fn](CCmdUI* ui) { (static_cast<T*>(this)->*fn)(ui); });
    }

    // Shows the wait cursor until the matching end (counted).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

private:
    enum class Kind { Command, CommandEx, Update, Notify };
    struct Entry {
        UINT first, last;
        int code;
        Kind kind;
        std::function<void(UINT)> command;
        std::function<BOOL(UINT)> commandEx;
        std::function<void(CCmdUI*)> update;
        std::function<void(NMHDR*, LRESULT*)> notify;
    };
    std::vector<Entry> m_handlers;
};

// The wait cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
