// CUndoManager: the committed commands of a document, in an undo and a redo list with a level limit.
// It owns every command in its lists and deletes a command when it drops it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

#include <deque>
#include <memory>

class CUndoCmd;

class CUndoManager : public CObject {
    DECLARE_DYNAMIC(CUndoManager)
public:
    // The limit is clamped to 1..100.
    explicit CUndoManager(int limit);
    ~CUndoManager() override;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Takes the command; drops the oldest beyond the limit and every undone command.
    void Add(CUndoCmd* command);
    BOOL Undo();
    BOOL Redo();
    void Clear();

    CString GetUndoName() const;
    CString GetRedoName() const;
    int GetLimit() const { return m_limit; }
    int GetUndoCount() const { return int(m_undo.size()); }
    int GetRedoCount() const { return int(m_redo.size()); }

private:
    int m_limit;
    std::deque<std::unique_ptr<CUndoCmd>> m_undo;  // most recent first
    std::deque<std::unique_ptr<CUndoCmd>> m_redo;  // most recently undone first
};
