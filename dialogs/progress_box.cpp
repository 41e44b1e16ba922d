/*
 * Opens a console window on a start notification, forwards the interpreter's messages to it and
 * closes it at the end. The long-first-phase notice has to arrive before the start, because the
 * flag is read only when the console is made.
 */
#include "dialogs/progress_box.h"

#include "dialogs/interpreter_console_dlg.h"

CProgressBox::CProgressBox() = default;

CProgressBox::~CProgressBox() { CloseConsole(false); }

long CProgressBox::OnNotify(PrgNfyHdr* header) {
    if (!header) return 0;
    switch (header->kind) {
    case PRGNFY_START: OpenConsole(); return 0;
    case PRGNFY_END: CloseConsole(true); return 0;
    case PRGNFY_LONGFIRSTPHASE: m_bLongFirstPhase = true; return 0;
    default: break;
    }
    if (header->kind >= PRGNFY_INIT && header->kind <= PRGNFY_ROWS && m_pConsole) return m_pConsole->OnNotify(header);
    return 0;
}

void CProgressBox::OpenConsole() {
    if (m_pConsole) return;
    // Disabled first: a window made while its owner is enabled would be disabled with it.
    EnableWindow(FALSE);
    auto console = std::make_unique<CInterpreterConsoleDlg>(m_bLongFirstPhase ? 100 : 50, m_nConsoleDetails != 0);
    if (!console->Create(this)) {
        EnableWindow(TRUE);
        return;
    }
    console->ShowWindow(SW_SHOW);
    console->UpdateWindow();
    m_pConsole = std::move(console);
}

void CProgressBox::CloseConsole(bool repaint) {
    // Enabled before the console goes, so that activation can return to this box. The destructor
    // passes false and leaves its own window alone.
    if (repaint) EnableWindow(TRUE);
    // The pointer is moved out first, so a notification arriving during the destruction finds no
    // console.
    if (std::unique_ptr<CInterpreterConsoleDlg> console = std::move(m_pConsole)) {
        if (console->IsWindow()) console->DestroyWindow();
    }
    if (!repaint) return;
    if (CWnd* parent = GetParent()) parent->Invalidate();
    Invalidate();
}
