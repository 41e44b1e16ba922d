// The information sheets of a job and of a placed image, and the print information dialog of the
// print command, as the job document and the print command reach them; both register at start-up.
#pragma once

#include "app/image_info_sheets.h"
#include "app/job_output_dialogs.h"
#include "app/print_info_dlg.h"

#include <functional>

// The sheets: a file page and a preview page (and a PostScript page when there is a document) for an
// image, a file page and an image page for a job.
class CInfoSheets : public IImageInfoSheets {
public:
    BOOL ShowItemInfo(CItemInfo& info) override;
    BOOL ShowJobInfo(CJobInfo& info) override;
};

// The application's output device as the print information dialog sees it.
class CAppPrintInfoDevice : public IPrintInfoDevice {
public:
    using ApplyFunction = std::function<void(CJobPrintRec&)>;

    CPrintDeviceInfo GetInfo() override;
    bool GetProfileColorLimit(int inkCount, int& limit) override;
    void SetColorLimit(int limit) override;
    void PrintSetup() override;
    bool CanApplyPrintRecord() override { return static_cast<bool>(ApplyFunctionSlot()); }
    void ApplyPrintRecord(CJobPrintRec& record) override;

    // The application's adoption of a stored print record, registered by the application commands;
    // without it the dialog cannot adopt stored settings.
    static void SetApplyPrintRecord(ApplyFunction apply) { ApplyFunctionSlot() = std::move(apply); }

private:
    static ApplyFunction& ApplyFunctionSlot();
};

// The print information dialog in the print command's place. The cut dialog is not its part: it
// is handed on to the dialogs registered before, or, without them, the job's name is kept.
class CPrintInfoDialogs : public IJobOutputDialogs {
public:
    // device defaults to the application's.
    explicit CPrintInfoDialogs(IPrintInfoDevice* device = nullptr);

    BOOL RunPrintInfo(CPrintInfoChoice& choice, CWnd* parent) override;
    BOOL RunCutDialog(CJobDoc& doc, CWnd* view, int flag, CString& jobName) override;
    CString GetCutterName() override;

    void SetNext(IJobOutputDialogs* next) { m_next = next; }

private:
    IPrintInfoDevice* m_device;
    IJobOutputDialogs* m_next = nullptr;
    CString m_lastJobName;
};

void InstallInfoSheets();
// Keeps the dialogs registered before it for the cut dialog.
void InstallPrintInfoDialog();
