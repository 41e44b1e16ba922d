/*
 * Shows the state of a print job in a dialog, fed by the update methods it overrides from the
 * progress box. Each update checks for a window first, so calls made before Create or after the
 * box has closed do nothing.
 */
#include "dialogs/rip_progress_box.h"

#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/common_controls.h"
#include "resources/qvui7/shell_dialog_ids.h"

namespace {

// The phase text of a phase, or 0 to leave the text.
UINT PhaseString(int phase) {
    // Phases without a case, such as 2 or 4, return 0, and UpdatePhase then keeps the text of the
    // phase before.
    switch (phase) {
    case 0: return IDS_PROGRESS_PREPARING;
    case 1: return IDS_PROGRESS_PRINTING;
    case 3: return IDS_PROGRESS_RIPPING;
    case 9: return IDS_PROGRESS_CUT_PATHS;
    case 10: return IDS_PROGRESS_CUT_SENDING;
    case 11: return IDS_PROGRESS_CUTTING;
    default: return 0;
    }
}

}  // namespace

CRipProgressBox::CRipProgressBox(const char* deviceName) : m_strName(deviceName ? deviceName : "") {}

BOOL CRipProgressBox::Create(CWnd* parent) { return CAbortBoxDlg::Create(parent, IDD_RIP_PROGRESS); }

BOOL CRipProgressBox::OnInitDialog() {
    BOOL result = CProgressBox::OnInitDialog();
    SetDlgItemText(IDC_PROGRESS_PHASE, LoadResString(IDS_PROGRESS_START));
    // Paints what is pending in the parent now, before the work keeps the program busy.
    if (CWnd* parent = GetParent()) parent->UpdateWindow();
    return result;
}

void CRipProgressBox::OnCancel() {
    // No is the default button, so a stray Enter does not stop the print.
    if (AfxMessageBox(IDS_PROGRESS_STOP_PRINT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        CProgressBox::OnCancel();
}

void CRipProgressBox::UpdatePhase(int phase) {
    if (UINT id = PhaseString(phase); id && IsWindow()) SetDlgItemText(IDC_PROGRESS_PHASE, LoadResString(id));
}

void CRipProgressBox::UpdateStep(int step, int count) {
    if (!IsWindow()) return;
    // The step and the count fill the placeholders of the string; the device name follows
    // directly, with no separator added here.
    CString text = AfxFormatStrings(LoadResString(IDS_PROGRESS_STEP), {CMfxString::Print(step), CMfxString::Print(count)});
    SetDlgItemText(IDC_PROGRESS_STEP, text + m_strName);
}

void CRipProgressBox::UpdateElapsedTime(long seconds) {
    if (IsWindow()) SetDlgItemText(IDC_PROGRESS_ELAPSED, CMfxString::PrintTimeSpan(seconds, 1));
}

void CRipProgressBox::UpdateEstimatedTime(long seconds) {
    // An estimate below one second, including 0, empties the field instead of showing a zero time.
    if (IsWindow()) SetDlgItemText(IDC_PROGRESS_ESTIMATED, seconds >= 1 ? CMfxString::PrintTimeSpan(seconds, 1) : CString());
}

CProgressCtrl* CRipProgressBox::pCtlProgressBar() {
    return IsWindow() ? GetDlgItemAs<CProgressCtrl>(IDC_PROGRESS_BAR) : nullptr;
}
