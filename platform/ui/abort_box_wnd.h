// CAbortBoxDlg: the modeless progress and abort box of the window framework. It fills the progress bar
// its subclass names, shows the elapsed and estimated times in controls of its template when it has
// them, and sets the shared abort flag on Cancel. While the box is up, the abort test pumps the window
// thread's events, so Cancel works during long work on that thread.
#pragma once

#include "platform/base/abort_box.h"
#include "platform/ui/dialog.h"

class CProgressCtrl;

// Optional controls of a box template for the times.
enum : UINT { IDC_ABORTBOX_ELAPSED = 4018, IDC_ABORTBOX_ESTIMATED = 4019 };

class CAbortBoxDlg : public CDialog, public CAbortBox {
public:
    CAbortBoxDlg() = default;
    ~CAbortBoxDlg() override;

    // Clears the abort flag, then shows the box from template id. FALSE when it cannot be created.
    BOOL Create(CWnd* parent, UINT templateId);
    // Closes the box; the abort flag keeps its value for the caller to read.
    void Destroy();

    void OnOK() override {}
    void OnCancel() override;

    void UpdatePhase(int /*phase*/) override {}
    void UpdateElapsedTime(long seconds) override;
    void UpdateEstimatedTime(long seconds) override;
    void UpdateWorkDone(int percent) override;
    // The progress bar of the box; none in the base.
    virtual CProgressCtrl* pCtlProgressBar() { return nullptr; }
    CProgressCtrl* GetProgressCtrl() { return pCtlProgressBar(); }
    long OnNotify(PrgNfyHdr* /*header*/) override { return 0; }

    // "h:mm:ss", or "" for a negative time.
    static CString FormatTime(long seconds);

private:
    static void PumpEvents();
    bool m_pumpInstalled = false;
};
