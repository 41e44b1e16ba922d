/*
 * Keeps undoable commands in two deques with the newest at the front, and moves a command between
 * them as it is undone or redone.
 */
#include "app/undo_manager.h"

#include "app/undo_cmd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUndoManager, CObject)

CUndoManager::CUndoManager(int limit) : m_limit(std::clamp(limit, 1, 100)) {}

CUndoManager::~CUndoManager() { Clear(); }

void CUndoManager::Add(CUndoCmd* command) {
    m_undo.emplace_front(command);
    while (int(m_undo.size()) > m_limit) m_undo.pop_back();
    m_redo.clear();
}

BOOL CUndoManager::Undo() {
    if (m_undo.empty()) return FALSE;
    // Taken out of the list before it runs, so the pop removes just an emptied pointer.
    std::unique_ptr<CUndoCmd> command = std::move(m_undo.front());
    m_undo.pop_front();
    command->Undo();
    m_redo.push_front(std::move(command));
    return TRUE;
}

BOOL CUndoManager::Redo() {
    if (m_redo.empty()) return FALSE;
    std::unique_ptr<CUndoCmd> command = std::move(m_redo.front());
    m_redo.pop_front();
    command->Redo();
    // Needs no limit check: Add empties the redo list, so both lists together never exceed
    // m_limit.
    m_undo.push_front(std::move(command));
    return TRUE;
}

void CUndoManager::Clear() {
    m_undo.clear();
    m_redo.clear();
}

CString CUndoManager::GetUndoName() const { return m_undo.empty() ? CString() : CString(m_undo.front()->GetName()); }
CString CUndoManager::GetRedoName() const { return m_redo.empty() ? CString() : CString(m_redo.front()->GetName()); }
