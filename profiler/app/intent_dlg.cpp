/*
 * Ties the radio group to m_intent and converts between button indexes and stored intents.
 */
#include "profiler/app/intent_dlg.h"

#include "platform/ui/data_exchange.h"
#include "resources/huel7/printer_wizard_ids.h"

CIntentDlg::CIntentDlg(CWnd* parent) : CDialog(IDD_INTENT, parent) {}

void CIntentDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_INTENT_FIRST, m_intent);
}

// Intent 2 has no button: it selects button 0, which IntentOfButton turns into intent 0.
int IntentButton(DWORD intent) {
    if (intent == 1) return 1;
    if (intent == 3) return 2;
    return 0;
}

long IntentOfButton(int button) {
    static const long intents[] = {0, 1, 3};
    return button >= 0 && button < 3 ? intents[button] : -1;
}
