// IJobOutputDialogs: the dialogs of the print and cut commands that live above the application (the
// print information dialog and the cut dialog), registered by their own code. Without them a print
// runs with the device's current settings and a cut takes the job's title as its name.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CJobDoc;
class CJobPrintRec;
class CWnd;

// The values the print information dialog is filled with and hands back.
struct CPrintInfoChoice {
    int copies = 1;
    int jobFlag = 0;
    CJobPrintRec* record = nullptr;
    int inkCount = 0;
    // A cleared mode 0 hides the cut choice.
    bool cutModeAvailable[4] = {};
    int cutMode = 0;
};

class IJobOutputDialogs {
public:
    virtual ~IJobOutputDialogs() = default;
    // TRUE on OK, with choice changed as the user chose.
    virtual BOOL RunPrintInfo(CPrintInfoChoice& choice, CWnd* parent) = 0;
    // The cut dialog on the device's cut environment; flag 0 before a print, 1 for the cut command.
    // TRUE on OK, with jobName as typed.
    virtual BOOL RunCutDialog(CJobDoc& doc, CWnd* view, int flag, CString& jobName) = 0;
    // The cutter's display name from the cut environment.
    virtual CString GetCutterName() = 0;
};

// Not owned; returns the previous one.
IJobOutputDialogs* SetJobOutputDialogs(IJobOutputDialogs* dialogs);
IJobOutputDialogs* GetJobOutputDialogs();
