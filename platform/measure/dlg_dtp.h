// CDlgDtp: the dialog of the DTP instrument on a serial port (docs/formats/instruments.md has the
// exchange); the profiler's monitor dialogs derive from it and send the instrument's commands.
#pragma once

#include "platform/measure/dlg_comm.h"

class CDlgDtp : public CDlgComm {
public:
    // The kind is kept for the instrument family; every kind speaks the same exchange here.
    CDlgDtp(const char* title, int kind, UINT templateId, CWnd* parent, const char* port);

    int GetKind() const { return m_kind; }

private:
    int m_kind;
};
