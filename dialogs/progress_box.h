// CProgressBox: the progress and abort box of long work in the layout program. While a PostScript
// document is ripped during the work, it shows the interpreter console and passes the interpreter's
// notifications to it; the box itself is disabled meanwhile, so a cancel comes through the console.
#pragma once

#include "platform/ui/abort_box_wnd.h"

#include <memory>

class CInterpreterConsoleDlg;

class CProgressBox : public CAbortBoxDlg {
public:
    CProgressBox();
    ~CProgressBox() override;

    // Kinds 0 (open the console), 1 (close it), 9 (the first phase takes the whole bar) and 2 to 8
    // (passed to the console, whose answer is returned); 0 for anything else.
    long OnNotify(PrgNfyHdr* header) override;

    CInterpreterConsoleDlg* GetConsole() const { return m_pConsole.get(); }

protected:
    int m_nConsoleDetails = 1;
    std::unique_ptr<CInterpreterConsoleDlg> m_pConsole;
    bool m_bLongFirstPhase = false;

private:
    void OpenConsole();
    void CloseConsole(bool repaint);
};
