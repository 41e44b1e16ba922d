// The generation box: stage texts by phase code.
#include "profiler/app/gen_progress_box.h"

#include "platform/base/res_chain.h"
#include "platform/ui/common_controls.h"
#include "resources/huel7/gen_progress_ids.h"

namespace {

// The texts in the order they are loaded.
const UINT kPhaseStrings[5] = {IDS_GEN_STAGE_MODEL, IDS_GEN_STAGE_INVERSE, IDS_GEN_STAGE_GAMUT,
                               IDS_GEN_STAGE_PREVIEW, IDS_GEN_STAGE_WRITE};

// The loaded text a phase code shows, or -1.
int PhaseTextIndex(int phase) {
    switch (phase) {
    case 5: return 1;
    case 6: return 0;
    case 7: return 2;
    case 8: return 3;
    case 15: return 4;
    default: return -1;
    }
}

}  // namespace

BOOL CGenProgressBox::Create(CWnd* parent) {
    for (int i = 0; i < 5; ++i) m_phaseText[i] = LoadResString(kPhaseStrings[i]);
    return CAbortBoxDlg::Create(parent, IDD_GEN_PROGRESS);
}

BOOL CGenProgressBox::OnInitDialog() {
    CAbortBoxDlg::OnInitDialog();
    return TRUE;
}

void CGenProgressBox::UpdatePhase(int phase) {
    int index = PhaseTextIndex(phase);
    if (index < 0 || !IsWindow()) return;
    SetDlgItemText(IDC_GEN_PROGRESS_STAGE, m_phaseText[index]);
}

CProgressCtrl* CGenProgressBox::pCtlProgressBar() {
    return IsWindow() ? GetDlgItemAs<CProgressCtrl>(IDC_GEN_PROGRESS_BAR) : nullptr;
}
