// CJobPrintCmds: the print and cut commands of a job window: print with the print information dialog
// (ID_FILE_PRINT) or at once (ID_FILE_PRINT_DIRECT), and cut the job on the cut device (32810). The
// job view routes these commands here. The output runs on the window thread under a modeless progress
// box; the main window is disabled meanwhile, so the job cannot be closed under the print.
#pragma once

#include "app/job_output.h"
#include "platform/ui/abort_box_wnd.h"
#include "platform/ui/cmd_target.h"

#include <functional>
#include <memory>

class CCmdUI;
class CJobDoc;
class CWnd;

enum : UINT { ID_JOB_CUT = 32810 };

class CJobPrintCmds : public CCmdTarget {
public:
    // A created progress box owned by owner, or null when it cannot be created.
    using BoxFactory = std::function<std::unique_ptr<CAbortBoxDlg>(const CString& name, CWnd* owner)>;

    // view may be null (a job printed from the command line).
    CJobPrintCmds(CJobDoc& doc, CWnd* view, IJobOutput& output);

    void OnFilePrint(BOOL withDialog);
    void OnCut();
    void OnUpdateFilePrint(CCmdUI* pCmdUI);
    void OnUpdateCut(CCmdUI* pCmdUI);
    bool CanCut();

    // 1 printed, -1 aborted by the user, 0 any other failure.
    int PrintWithProgress(int copies);
    BOOL PrepareCutAfterPrint();
    // The result of the last print command (as PrintWithProgress), or 0 when it never printed.
    int GetLastResult() const { return m_lastResult; }

    // The boxes default to the print and cut progress boxes of the program.
    void SetBoxFactories(BoxFactory rip, BoxFactory cut);

private:
    CString GetJobName() const;

    CJobDoc& m_doc;
    CWnd* m_view;
    IJobOutput& m_output;
    BoxFactory m_ripBox;
    BoxFactory m_cutBox;
    int m_lastResult = 0;
};
