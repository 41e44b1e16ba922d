// CUndoCmd: an undoable change to the items of a job. The view makes it and calls Execute; from then
// on the command ends itself in exactly one Commit (it goes to the document's undo manager) or Cancel
// (it becomes the document's pending command).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/ui/cmd_target.h"

class CCommandDoc;

class CUndoCmd : public CCmdTarget {
public:
    enum State { New = 0, Running = 1, Cancelled = 2, Done = 3, Undone = 4 };

    // The name is string nameId of the language bundle.
    CUndoCmd(CCommandDoc* document, UINT nameId);

    virtual const char* GetName() const { return m_name.c_str(); }
    virtual void Execute() { m_state = Running; }
    virtual BOOL IsDone() const { return m_state == Done; }
    virtual void Undo() { m_state = Undone; }
    virtual BOOL IsUndone() const { return m_state == Undone; }
    virtual void Redo() { m_state = Done; }
    virtual void Commit();
    virtual void Cancel();

    int GetState() const { return m_state; }
    CCommandDoc* GetDocument() const { return m_document; }

protected:
    // The notifications of a modeless command's tool dialog: code 1 commits, code 2 cancels.
    void MapNotifications(UINT id);

    CCommandDoc* m_document;
    CString m_name;
    int m_state = New;
};
