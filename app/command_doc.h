// CCommandDoc: what the undoable commands need of the document they change: its selection, the placing
// and removing of items, and the end of a command (the undo manager and the pending cancelled command).
// The job document is one.
#pragma once

#include "app/undo_manager.h"
#include "platform/base/win_types.h"

#include <memory>

class CSelection;
class CUndoCmd;

class CCommandDoc {
public:
    explicit CCommandDoc(int undoLevels) : m_undoManager(undoLevels) {}
    virtual ~CCommandDoc();
    CCommandDoc(const CCommandDoc&) = delete;
    CCommandDoc& operator=(const CCommandDoc&) = delete;

    // Empties out; FALSE without a current item. Else the current item and its sheet, or with
    // wholeGroups and a tile, every tile of its group with the current one first.
    virtual BOOL GetSelection(CSelection& out, BOOL wholeGroups) = 0;
    virtual void AddItems(const CSelection& items) = 0;
    virtual void RemoveItems(const CSelection& items) = 0;

    // Deletes the pending command (unless it is this one again); a cancelled command becomes the
    // pending one, a committed one goes to the undo manager.
    void EndCommand(CUndoCmd* command, BOOL cancelled);
    CUndoCmd* GetPendingCommand() const { return m_pending.get(); }
    CUndoManager& GetUndoManager() { return m_undoManager; }

private:
    CUndoManager m_undoManager;
    std::unique_ptr<CUndoCmd> m_pending;
};
