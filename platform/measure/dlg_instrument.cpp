/*
 * Turns the measuring messages into virtual calls, so that a derived dialog overrides
 * OnMsgFirstAction and TakeSample without registering handlers of its own.
 */
#include "platform/measure/dlg_instrument.h"

#include "platform/base/res_chain.h"
#include "resources/common/measure_ids.h"

CDlgInstrument::CDlgInstrument(const char* title, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_title(title) {
    OnMessage(WM_MEASURE_PROMPT, &CDlgInstrument::OnPromptMessage);
    OnMessage(WM_MEASURE_FIRST_ACTION, &CDlgInstrument::OnFirstActionMessage);
    OnMessage(WM_MEASURE_SAMPLE, &CDlgInstrument::OnSampleMessage);
}

BOOL CDlgInstrument::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_title.IsEmpty()) SetWindowText(m_title);
    // Posted rather than called, so the first action runs from the message loop after
    // initialization has returned.
    PostMessage(WM_MEASURE_FIRST_ACTION);
    return TRUE;
}

void CDlgInstrument::OnCancel() {
    // Set before the base class ends the dialog, so a measurement still waiting sees the cancel.
    m_bCancel = TRUE;
    CDialog::OnCancel();
}

LRESULT CDlgInstrument::OnMsgFirstAction(WPARAM, LPARAM) { return 0; }

int CDlgInstrument::TakeSample(int) { return 0; }

LRESULT CDlgInstrument::OnSampleMessage(WPARAM wParam, LPARAM) { return TakeSample(int(wParam)); }

CWnd* CDlgInstrument::pCtlPrompt() const { return GetDlgItem(IDC_MEASURE_PROMPT); }

LRESULT CDlgInstrument::OnPromptMessage(WPARAM wParam, LPARAM) {
    // wParam is used as a pointer, so the text must stay alive until this handler has run.
    if (CWnd* prompt = pCtlPrompt()) prompt->SetWindowText(reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CDlgInstrument::OnFirstActionMessage(WPARAM wParam, LPARAM lParam) {
    return OnMsgFirstAction(wParam, lParam);
}

void CDlgInstrument::ReportString(UINT stringId, const char* text) {
    CString message;
    message.Format(LoadResString(stringId).c_str(), text ? text : "");
    MessageBox(message, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
