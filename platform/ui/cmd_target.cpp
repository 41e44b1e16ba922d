#include "platform/ui/cmd_target.h"

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    for (const Entry& e : m_handlers) {
        if (nID >= e.first && nID <= e.last && nCode == e.code) {
            // With handler information the caller only asks whether a handler exists.
            if (!pHandlerInfo) e.handler(nID);
            return TRUE;
        }
    }
    return FALSE;
}

void CCmdTarget::MapCommand(UINT id, int code, std::function<void()> handler) {
    m_handlers.push_back({id, id, code, [h = std::move(handler)](UINT) { h(); }});
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, int code, std::function<void(UINT)> handler) {
    m_handlers.push_back({first, last, code, std::move(handler)});
}
