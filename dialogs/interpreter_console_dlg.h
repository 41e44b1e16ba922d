// CInterpreterConsoleDlg: the window that shows a rip while it runs (dialog template 140): status,
// the interpreter's output in a fixed-pitch pane, the progress count, total and bar, the free space
// of the raster and temporary folders, and Cancel. The progress box creates it at the start of a run
// and passes it the run's notifications; its logic is CInterpreterConsolePresenter.
// While it pumps events inside the interpreter's callbacks, input to every other window is held
// back, so that the operator can neither close the job being ripped nor start another rip.
#pragma once

#include "platform/ui/dialog.h"
#include "postscript/interpreter_console_presenter.h"

class QFont;

class CInterpreterConsoleDlg : public CDialog, private IInterpreterConsoleView {
public:
    CInterpreterConsoleDlg(int share, bool freeSpaceWatch);
    ~CInterpreterConsoleDlg() override;

    // Modeless, from template 140.
    BOOL Create(CWnd* parent = nullptr) { return CDialog::Create(IDD_INTERPRETER_CONSOLE, parent); }

    // A notification of kinds 2 to 8 and its answer.
    long OnNotify(PrgNfyHdr* header) { return header ? m_presenter.OnNotify(*header) : 0; }

    CInterpreterConsolePresenter& GetPresenter() { return m_presenter; }
    BOOL OnInitDialog() override;
    // Sets the cancel flag; the window stays.
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Relayout();
    int Right(int id) const;
    int Bottom(int id) const;

    void SetText(UINT controlId, const CString& text) override;
    void SetBar(int percent) override;
    void AppendOutput(const CString& piece) override;
    void ShowLowSpaceWarning(bool show) override;
    void SetCancelCaption(const CString& caption) override;
    void Beep() override;
    bool PumpMessages(bool wait) override;

    CInterpreterConsolePresenter m_presenter;
    bool m_watch;
    bool m_initialised = false;
    // Distances from the dialog's right or bottom edge, measured at initialisation.
    int m_buttonMargin = -1, m_statusMargin = -1, m_outputRightMargin = -1, m_outputBottomMargin = -1;
    int m_barMargin = -1, m_freeSpaceBottomMargin = -1;
    int m_bottomMargins[5] = {-1, -1, -1, -1, -1};  // controls 1005 to 1008 and 1151
};
