/*
 * Takes a job through the output device in a fixed order: choices first, then the device job is
 * opened, run under a modeless progress box and closed again. A print goes from OnFilePrint to
 * PrintWithProgress, with the cut name settled in between when the mode needs one; OnCut follows
 * the same pattern on the cutter. Messages are shown after the box is gone and the device job
 * closed. The device is shared state: modes, flag and abort hooks set here stay until they are set
 * again.
 */
#include "app/job_print_cmds.h"

#include "app/job_doc.h"
#include "app/job_output_dialogs.h"
#include "app/main_window_lock.h"
#include "dialogs/cut_progress_box.h"
#include "dialogs/rip_progress_box.h"
#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/base/progress.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/input_service.h"
#include "platform/ui/win_app.h"
#include "platform/ui/win_messages.h"

#include <ctime>

namespace {

enum : unsigned {
    IDS_PRINT_FAILED = 16399,
    IDS_CUT_FAILED_NO_CONTEXT = 16431,
    IDS_CUT_OPEN_FAILED = 16436,
    IDS_CUT_FAILED = 16437,
    IDS_PRINT_DONE = 20500,
};

// Gives both default factories one body. Null stands for a window that could not be created, and
// the callers then output nothing.
template <class Box>
std::unique_ptr<CAbortBoxDlg> CreateBox(const CString& name, CWnd* owner) {
    auto box = std::make_unique<Box>(name.c_str());
    if (!box->Create(owner)) return nullptr;
    return box;
}

// The text is dropped when there is no main window or it is not a frame, because the cast then
// gives null.
void ShowStatus(const CString& text) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text.c_str());
}

}  // namespace

// The handlers capture this, so the object has to stay in place while commands can reach it.
CJobPrintCmds::CJobPrintCmds(CJobDoc& doc, CWnd* view, IJobOutput& output)
    : m_doc(doc), m_view(view), m_output(output), m_ripBox(&CreateBox<CRipProgressBox>),
      m_cutBox(&CreateBox<CCutProgressBox>) {
    MapCommand(ID_FILE_PRINT, CN_COMMAND, [this] { OnFilePrint(TRUE); });
    MapCommand(ID_FILE_PRINT_DIRECT, CN_COMMAND, [this] { OnFilePrint(FALSE); });
    MapCommand(ID_JOB_CUT, CN_COMMAND, [this] { OnCut(); });
    MapUpdateCommandUI(ID_FILE_PRINT, [this](CCmdUI* ui) { OnUpdateFilePrint(ui); });
    MapUpdateCommandUI(ID_JOB_CUT, [this](CCmdUI* ui) { OnUpdateCut(ui); });
}

void CJobPrintCmds::SetBoxFactories(BoxFactory rip, BoxFactory cut) {
    m_ripBox = std::move(rip);
    m_cutBox = std::move(cut);
}

CString CJobPrintCmds::GetJobName() const { return m_doc.GetTitle(); }

void CJobPrintCmds::OnFilePrint(BOOL withDialog) {
    if (!m_doc.CheckSheetSize(FALSE, FALSE)) return;

    CPrintInfoChoice choice;
    choice.jobFlag = m_output.GetJobFlag();
    choice.record = m_doc.GetPrintRecord();
    choice.inkCount = m_output.GetInkCount();
    // The cut choice is offered only with cut modes and a cutter; only then is the mode applied.
    const bool offerCut = m_output.HasCutModes() && m_output.IsCutterPresent();
    int preselected = 0;
    if (offerCut) {
        choice.cutModeAvailable[0] = true;
        for (int mode = 1; mode <= 3; ++mode) choice.cutModeAvailable[mode] = m_output.IsCutModeAvailable(mode);
        const int current = m_output.GetCutMode();
        // Keeps the value a valid index from 0 to 3. Device mode 4 is preselected as 1; if mode 1
        // is not available, or the mode is negative, 0 is preselected.
        preselected = current >= 4 ? 1 : current;
        if (preselected < 0 || !choice.cutModeAvailable[preselected]) preselected = 0;
        choice.cutMode = preselected;
    }

    IJobOutputDialogs* dialogs = GetJobOutputDialogs();
    // Cancelling here leaves the device untouched. A direct print goes on with the values filled
    // in above and one copy.
    if (withDialog && dialogs && !dialogs->RunPrintInfo(choice, m_view)) return;

    if (offerCut) {
        // An unchanged preselection keeps the device's own mode (4 stays 4).
        if (choice.cutMode != preselected) m_output.SetCutMode(choice.cutMode);
        // Read back from the device because an unchanged choice was not written. Modes 2 and 3
        // need the name of the cut job before printing starts.
        const int mode = m_output.GetCutMode();
        if ((mode == 2 || mode == 3) && !PrepareCutAfterPrint()) return;
    }
    // Repeated because the dialogs ran after the first check; the job flag is written only once
    // this one passes.
    if (!m_doc.CheckSheetSize(FALSE, TRUE)) return;
    m_output.SetJobFlag(choice.jobFlag);

    const std::time_t start = std::time(nullptr);
    m_lastResult = PrintWithProgress(choice.copies);
    // An abort by the user (-1) gets no message, neither here nor in the status bar.
    if (m_lastResult == 0) {
        AfxMessageBox(IDS_PRINT_FAILED, MB_OK | MB_ICONINFORMATION);
    } else if (m_lastResult == 1) {
        CString text;
        AfxFormatString1(text, IDS_PRINT_DONE, CMfxString::PrintTimeSpan(std::time(nullptr) - start, 1).c_str());
        ShowStatus(text);
    }
}

int CJobPrintCmds::PrintWithProgress(int copies) {
    // A job that did not open is not closed, so this path leaves before CloseJob.
    if (!m_output.OpenJob(GetJobName().c_str())) {
        m_output.ReportOpenError();
        return 0;
    }
    int result = 0;
    {
        // The inner block ends the lock before the job is closed and before the caller shows a
        // message.
        CMainWindowLock lock;
        std::unique_ptr<CAbortBoxDlg> box = m_ripBox ? m_ripBox(m_output.GetFriendlyName(), lock.Owner()) : nullptr;
        if (box) {
            // The box must stay usable while the main window is disabled, or the user could not
            // abort.
            lock.KeepEnabled(*box);
            m_output.SetRowAbort(true);
            CProgress progress(box.get(), &CAbortBox::AbortProc);
            // The device's result comes first: a finished job counts as 1 even if abort was
            // pressed late. Only a zero is split by bUserAbort into -1 and 0.
            if (m_output.Print(m_doc, &progress, copies)) result = 1;
            else result = CAbortBox::bUserAbort ? -1 : 0;
            // Row checks stop before the box they depend on is destroyed.
            m_output.SetRowAbort(false);
            box->Destroy();
        }
    }
    // Reached without a box too, with result still 0, so an opened job is closed on both paths.
    m_output.CloseJob();
    return result;
}

// Returns FALSE only when the user cancels the cut dialog; without registered dialogs the job's
// title becomes the name.
BOOL CJobPrintCmds::PrepareCutAfterPrint() {
    CString name = GetJobName();
    IJobOutputDialogs* dialogs = GetJobOutputDialogs();
    if (dialogs && !dialogs->RunCutDialog(m_doc, m_view, 0, name)) return FALSE;
    m_output.SetCutJobName(name.c_str());
    return TRUE;
}

void CJobPrintCmds::OnCut() {
    // The update handler guards the menu, not a command sent by other code.
    if (!m_output.HasCutDevice()) {
        MessageBeep(MB_OK);
        return;
    }
    CString name = GetJobName();
    IJobOutputDialogs* dialogs = GetJobOutputDialogs();
    if (dialogs && !dialogs->RunCutDialog(m_doc, m_view, 1, name)) return;

    if (!m_output.OpenCutJob()) {
        AfxMessageBox(IDS_CUT_OPEN_FAILED, MB_OK);
        return;
    }
    // This is the name given to the box; without dialogs the job's name stands in for the
    // cutter's.
    const CString cutterName = dialogs ? dialogs->GetCutterName() : name;
    int cut = 0;
    bool boxUp = false;
    {
        CMainWindowLock lock;
        std::unique_ptr<CAbortBoxDlg> box = m_cutBox ? m_cutBox(cutterName, lock.Owner()) : nullptr;
        if (box) {
            boxUp = true;
            lock.KeepEnabled(*box);
            // The device is given a bare pointer to the box, so it is taken back below before the
            // box is destroyed.
            m_output.SetCutAbort(box.get());
            CProgress progress(box.get(), &CAbortBox::AbortProc);
            m_output.SetCutJobName(name.c_str());
            cut = m_output.Cut(m_doc, &progress);
            m_output.SetCutAbort(nullptr);
            box->Destroy();
        }
    }
    m_output.CloseCutJob();
    if (cut) return;
    // The general failure text needs both a box that was shown and an accepted cut environment; a
    // missing box or context leads to the other message.
    if (boxUp && m_output.HasCutterContext()) {
        AfxMessageBox(IDS_CUT_FAILED, MB_OK);
    } else {
        CString format, text;
        AfxLoadString(IDS_CUT_FAILED_NO_CONTEXT, format);
        text = AfxFormatStrings(format, {CString("1")});
        AfxMessageBox(text.c_str(), MB_OK);
    }
}

bool CJobPrintCmds::CanCut() {
    const int mode = m_output.GetCutMode();
    return m_output.HasCutDevice() && (mode == 1 || mode == 4) && !m_doc.IsEmpty();
}

void CJobPrintCmds::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_doc.IsEmpty()); }
void CJobPrintCmds::OnUpdateCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCut()); }
