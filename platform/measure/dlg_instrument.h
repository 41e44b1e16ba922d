// CDlgInstrument: the base of the instrument dialogs. It shows its title, a prompt line (message
// WM_MEASURE_PROMPT carries the text) and, once the dialog is up, runs OnMsgFirstAction. Cancel sets
// the cancel indicator, which a running measurement checks. A spot instrument hands each sample it
// took to its dialog's sample notification; WM_MEASURE_SAMPLE takes one (wParam: the simulated
// sample, CSimSamples::kNextSample for the next).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

enum : UINT {
    WM_MEASURE_PATCH = WM_USER + 3,           // the owner measures a patch: wParam = double xyz[3]
    WM_MEASURE_PROMPT = WM_USER + 4,          // wParam = the prompt text (const char*)
    WM_MEASURE_SAMPLE = WM_USER + 5,          // wParam = the sample to take (int)
    WM_MEASURE_FIRST_ACTION = WM_USER + 0x151,
};

class CDlgInstrument : public CDialog {
public:
    CDlgInstrument(const char* title, UINT templateId, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    // What the instrument does once its dialog is shown; the base does nothing.
    virtual LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam);

    // The prompt line of the template.
    CWnd* pCtlPrompt() const;
    // What the instrument asks the user to do now; the dialog decides when to show it.
    const CString& GetPromptText() const { return m_promptText; }
    // Takes one sample and runs the sample notification; 0 when the instrument gave none. The base
    // has no spot instrument.
    virtual int TakeSample(int sample);

    BOOL m_bCancel = FALSE;

protected:
    // A message box on the dialog with a string of the resource chain formatted with text.
    void ReportString(UINT stringId, const char* text);

    CString m_title;
    CString m_promptText;

private:
    LRESULT OnPromptMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSampleMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirstActionMessage(WPARAM wParam, LPARAM lParam);
};
