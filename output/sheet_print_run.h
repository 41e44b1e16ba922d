// CSheetPrintRun: renders and prints a sheet print list: the render pass, the copies loop with its memory
// budget, output start and finish and the resume entries, and the row sweep that pushes every image row
// through the image's row writer. Registered with CSheetPrintList::SetPrintRun.
#pragma once

#include "engine/sheet_print_run.h"

class CIniFile;
struct _INIENTRY;
class CPrintLog;
class IPrintRunDevice;

// Resume entries are written every this many sheet rows.
inline constexpr int kResumeRowInterval = 300;

class CSheetPrintRun : public ISheetPrintRun {
public:
    // resume null: the user settings of the application settings. log null: the process-wide print log.
    explicit CSheetPrintRun(CIniFile* resume = nullptr, CPrintLog* log = nullptr) : m_resume(resume), m_log(log) {}

    int RenderSheetImages(CSheetPrintList& list, CProgress* progress, int startRow) override;
    // The device must be an IPrintRunDevice; 0 otherwise.
    int PrintSheetCopies(CSheetPrintList& list, ISheetDevice& device, CProgress* progress, int startRow,
                         int copies) override;
    int PrintSheetCopies(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress, int startRow,
                         int copies);
    // One copy: 1 when it was printed, 0 when it failed or was stopped.
    int PrintSheetRows(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress, int startRow,
                       int rowOffset);

    // Registers a process-wide run with CSheetPrintList and the print log with the job layout.
    static void Register();

private:
    // A copy's sweep and its consumed length, without the ink totals.
    int SweepCopy(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress, int startRow, int rowOffset);
    void LogInk(IPrintRunDevice& device);
    int StartOutput(CSheetPrintList& list, IPrintRunDevice& device, int width);
    void PutResume(const _INIENTRY& entry, int value);
    CPrintLog& Log();

    CIniFile* m_resume;
    CPrintLog* m_log;
};
