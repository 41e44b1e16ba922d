/*
 * Takes a chart set from the operator's box to the driver. The outer PrintColorGrids makes the
 * catalogue and the box from the source and locks the main window; PrintSet then waits for the
 * start, switches the input CMYK profile off, asks the print questions, builds a job in memory and
 * prints it. The result travels back unchanged through these calls: 1 printed, -1 stopped by the
 * operator, 0 failed. The source is one static object shared by SetGridSetSource and the device
 * overload, and an abort is seen through the static flag of CAbortBox.
 */
#include "app/color_grid_job.h"

#include "app/job_doc.h"
#include "app/job_output.h"
#include "app/job_output_dialogs.h"
#include "app/main_window_lock.h"
#include "colormgmt/app_settings.h"
#include "dialogs/error_reports.h"
#include "dialogs/settings_dialogs.h"
#include "engine/placed_img.h"
#include "platform/base/abort_box.h"
#include "platform/base/message_service.h"
#include "platform/base/progress.h"
#include "platform/ui/wnd.h"

#include <QEventLoop>
#include <QTimer>

namespace {

enum : unsigned { IDS_GRID_JOB_FAILED = 20595 };
enum : int { kFitsNoSheet = 5 };
constexpr int kPollMs = 50;

CGridSetSource& Source() {
    static CGridSetSource source;
    return source;
}

// Runs the window thread's events until the operator starts printing, cancels or closes the box. The
// flags are looked at between events, so the wait costs no processor time.
bool WaitForPrintStart(IGridSetBox& box) {
    auto settled = [&box] { return box.IsPrinting() || CAbortBox::bUserAbort || !box.GetWindow(); };
    // Tested once before the loop, so a box that is already settled does not start it; otherwise
    // the timer repeats the test every 50 ms.
    if (!settled()) {
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (settled()) loop.quit();
        });
        timer.start(kPollMs);
        loop.exec();
    }
    // The loop also ends on an abort or a closed box, so the reason is sorted out here: an abort
    // after the start of printing still counts as a cancel.
    return box.IsPrinting() && !CAbortBox::bUserAbort && box.GetWindow();
}

// The default input CMYK profile off for the lifetime of the object, in memory only.
class CInputCmykOff {
public:
    // The name is read in the initializer, before the body switches the profile, so that the
    // destructor can put it back.
    CInputCmykOff() : m_name(GetAppSettings().GetInputCmykProfileName()) { GetAppSettings().SwitchInputCmykProfile(""); }
    ~CInputCmykOff() { GetAppSettings().SwitchInputCmykProfile(m_name.c_str()); }
    CInputCmykOff(const CInputCmykOff&) = delete;
    CInputCmykOff& operator=(const CInputCmykOff&) = delete;

private:
    CString m_name;
};

// The print questions, with the cut choice hidden; FALSE when the operator cancelled.
BOOL AskPrintQuestions(IJobOutput& output, CWnd* parent) {
    CPrintInfoChoice choice;
    choice.copies = 1;
    choice.jobFlag = output.GetJobFlag();
    choice.inkCount = output.GetInkCount();
    IJobOutputDialogs* dialogs = GetJobOutputDialogs();
    // Without registered dialogs nothing is asked, and the output gets back the job flag it
    // reported.
    if (dialogs && !dialogs->RunPrintInfo(choice, parent)) return FALSE;
    if (output.HasCutModes()) output.SetCutMode(0);
    output.SetJobFlag(choice.jobFlag);
    return TRUE;
}

int PrintSet(IJobOutput& output, IGridSetBox& box, IGridCatalog& catalog, CImpLibMgr* importers) {
    if (!WaitForPrintStart(box)) return -1;
    // Lives until PrintSet returns, so the questions, the build and the print run with the profile
    // off and each return below restores it.
    CInputCmykOff cmykOff;
    if (!AskPrintQuestions(output, box.GetWindow())) return -1;
    std::unique_ptr<CJobDoc> job = BuildGridJob(box, catalog, importers);
    if (!job) {
        AfxMessageBox(IDS_GRID_JOB_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return PrintGridJob(*job, output, box.GetAbortBox());
}

}  // namespace

CGridSetSource SetGridSetSource(CGridSetSource source) {
    CGridSetSource previous = std::move(Source());
    Source() = std::move(source);
    // Only the one hook is changed in the current set, so the other registered dialogs stay as
    // they are.
    CSettingsDialogs dialogs = GetSettingsDialogs();
    if (Source().makeCatalog && Source().makeBox) {
        // The hook captures nothing and looks up Source() when it runs, so it uses the source set
        // at that time.
        dialogs.printColorGrids = [](CPrintDeviceHandle* device, CImpLibMgr* importers, CWnd* parent) {
            return PrintColorGrids(device, importers, parent);
        };
    } else {
        dialogs.printColorGrids = nullptr;
    }
    SetSettingsDialogs(dialogs);
    return previous;
}

int GridLayoutMode(int choice) {
    switch (choice) {
    case 1: return 3;
    case 2: return 2;
    default: return 0;
    }
}

int PrintColorGrids(CPrintDeviceHandle* device, CImpLibMgr* importers, CWnd* parent) {
    if (!device) return 0;
    CJobOutputHandle output(*device, false);
    return PrintColorGrids(output, Source(), importers, parent);
}

int PrintColorGrids(IJobOutput& output, const CGridSetSource& source, CImpLibMgr* importers, CWnd* parent) {
    if (!source.makeCatalog || !source.makeBox) return 0;
    // Declared before the box, which is made on a reference to it, so that it is destroyed after
    // the box.
    std::unique_ptr<IGridCatalog> catalog = source.makeCatalog();
    std::unique_ptr<IGridSetBox> box = catalog ? source.makeBox(*catalog) : nullptr;
    if (!box) return 0;
    // The main window waits with the open jobs; the box is the one window the operator works in.
    CMainWindowLock lock;
    if (!box->Create(parent)) return 0;
    if (CWnd* window = box->GetWindow()) lock.KeepEnabled(*window);
    const int result = PrintSet(output, *box, *catalog, importers);
    box->Destroy();
    return result;
}

std::unique_ptr<CJobDoc> BuildGridJob(IGridSetBox& box, IGridCatalog& catalog, CImpLibMgr* importers) {
    auto job = std::make_unique<CJobDoc>();
    job->m_bAutoDelete = FALSE;
    const int mode = GridLayoutMode(box.GetLayoutChoice());
    for (UINT index : box.GetChosen()) {
        int partSize = 0;
        // The part size returned here is passed on for each part of the chart. A count of 0 adds
        // nothing, and an index chosen twice is placed twice.
        const int parts = catalog.GetPartCount(int(index), mode, &partSize);
        for (int part = 0; part < parts; ++part) {
            std::unique_ptr<CPlacedImg> item(catalog.CreateGridImage(int(index), importers, mode, partSize, part));
            // On failure the smart pointers free this item and the job with the parts placed so
            // far; release() follows only on success, so the item has one owner at any time.
            if (!item || !PlaceGridImage(*job, item.get())) return nullptr;
            item.release();  // the job's now
        }
    }
    return job;
}

int PlaceGridImage(CJobDoc& job, CPlacedImg* item) {
    if (!item) return 0;
    for (int degrees : {90, 0}) {
        item->SetRotation(degrees);
        if (job.PlaceItem(item, nullptr)) return 1;
    }
    ReportTagFileWarning(kFitsNoSheet, item->GetCaption().c_str());
    return 0;
}

int PrintGridJob(CJobDoc& job, IJobOutput& output, CAbortBox& box) {
    if (!output.OpenJob("ColorGrids")) {
        output.ReportOpenError();
        return 0;
    }
    output.SetRowAbort(true);
    int result = 0;
    {
        // The inner block ends the progress object before row abort is switched off and the job
        // closed.
        CProgress progress(&box, &CAbortBox::AbortProc);
        if (output.Print(job, &progress, 1)) result = 1;
        else result = CAbortBox::bUserAbort ? -1 : 0;
    }
    output.SetRowAbort(false);
    output.CloseJob();
    return result;
}
