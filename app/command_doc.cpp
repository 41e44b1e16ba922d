#include "app/command_doc.h"

#include "app/undo_cmd.h"

CCommandDoc::~CCommandDoc() = default;

void CCommandDoc::EndCommand(CUndoCmd* command, BOOL cancelled) {
    // A command cancelled a second time is already the pending one: keep it, never delete it under itself.
    if (m_pending.get() == command) {
        if (cancelled) return;
        m_pending.release();
    }
    m_pending.reset();
    if (cancelled) m_pending.reset(command);
    else m_undoManager.Add(command);
}
