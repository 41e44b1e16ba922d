/*
 * Shows which phase a cut is in by turning phase numbers into text on the dialog. Phases 9 to 11
 * load their string when they are reported, while 12 to 14 use strings that OnInitDialog loaded
 * beforehand.
 */
#include "dialogs/cut_progress_box.h"

#include "platform/base/res_chain.h"
#include "platform/ui/common_controls.h"
#include "resources/qvui7/shell_dialog_ids.h"

CCutProgressBox::CCutProgressBox(const char* name) : m_strName(name ? name : "") {}

BOOL CCutProgressBox::Create(CWnd* parent) { return CAbortBoxDlg::Create(parent, IDD_CUT_PROGRESS); }

BOOL CCutProgressBox::OnInitDialog() {
    BOOL result = CProgressBox::OnInitDialog();
    SetDlgItemText(IDC_PROGRESS_STEP, m_strName);
    m_strPhase[0] = LoadResString(IDS_PROGRESS_CUT_PASS1);
    m_strPhase[1] = LoadResString(IDS_PROGRESS_CUT_PASS2);
    m_strPhase[2] = LoadResString(IDS_PROGRESS_CUT_PASS3);
    return result;
}

void CCutProgressBox::UpdatePhase(int phase) {
    if (!IsWindow()) return;
    switch (phase) {
    case 9: SetDlgItemText(IDC_PROGRESS_CUT_PHASE, LoadResString(IDS_PROGRESS_CUT_PATHS)); break;
    case 10: SetDlgItemText(IDC_PROGRESS_CUT_PHASE, LoadResString(IDS_PROGRESS_CUT_SENDING)); break;
    case 11: SetDlgItemText(IDC_PROGRESS_CUT_PHASE, LoadResString(IDS_PROGRESS_CUTTING)); break;
    // Phase 12 shows m_strPhase[0] and phase 14 m_strPhase[2]; a number outside 9 to 14 leaves the
    // last text standing.
    case 12: case 13: case 14: SetDlgItemText(IDC_PROGRESS_CUT_PHASE, m_strPhase[phase - 12]); break;
    default: break;
    }
}

// Null while the box has no window, so a caller must test the result.
CProgressCtrl* CCutProgressBox::pCtlProgressBar() {
    return IsWindow() ? GetDlgItemAs<CProgressCtrl>(IDC_PROGRESS_BAR) : nullptr;
}
