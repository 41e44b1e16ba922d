/*
 * Ends a command by setting its state before passing it to the document, so EndCommand already
 * sees the result; its flag is TRUE for a cancelled command.
 */
#include "app/undo_cmd.h"

#include "app/command_doc.h"
#include "platform/base/res_chain.h"

CUndoCmd::CUndoCmd(CCommandDoc* document, UINT nameId) : m_document(document), m_name(LoadResString(nameId)) {}

void CUndoCmd::Commit() {
    m_state = Done;
    m_document->EndCommand(this, FALSE);
}

void CUndoCmd::Cancel() {
    m_state = Cancelled;
    m_document->EndCommand(this, TRUE);
}

void CUndoCmd::MapNotifications(UINT id) {
    MapCommand(id, 1, [this] { Commit(); });
    MapCommand(id, 2, [this] { Cancel(); });
}
