// The job view's print and cut commands: each run goes to a CJobPrintCmds over the output device of
// the application (or of the registered factory), made for that run.
#include "app/job_doc.h"
#include "app/job_output.h"
#include "app/job_print_cmds.h"
#include "app/job_view.h"
#include "app/orva_app.h"
#include "platform/base/message_service.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/input_service.h"

namespace {

enum : unsigned { IDS_PRINT_FAILED = 16399 };

// A static inside the function is built on first use, so a factory can be registered at any time,
// even during static initialisation. It starts empty.
CJobView::JobOutputFactory& OutputFactory() {
    static CJobView::JobOutputFactory factory;
    return factory;
}

// A registered factory decides alone: if it returns null, the application's device is not tried.
// Without a factory, null means there is no application, handle or device, and each caller has to
// test for it.
std::unique_ptr<IJobOutput> MakeOutput() {
    if (OutputFactory()) return OutputFactory()();
    COrvaApp* app = GetOrvaApp();
    CPrintDeviceHandle* handle = app ? app->GetDevice().GetHandle() : nullptr;
    if (!handle || !handle->GetDevice()) return nullptr;
    return std::make_unique<CJobOutputHandle>(*handle, app->IsCutterPresent() != FALSE);
}

}  // namespace

void CJobView::SetJobOutputFactory(JobOutputFactory factory) { OutputFactory() = std::move(factory); }

void CJobView::MapPrintCommands() {
    MapCommand(ID_FILE_PRINT, CN_COMMAND, [this] { OnFilePrint(TRUE); });
    MapCommand(ID_FILE_PRINT_DIRECT, CN_COMMAND, [this] { OnFilePrint(FALSE); });
    MapCommand(ID_JOB_CUT, CN_COMMAND, [this] { OnCut(); });
    // Each update makes an output of its own and drops it again, so the state follows the device
    // as it is now. Without an output or a document the command is disabled before CJobPrintCmds,
    // which needs references to both, is made.
    MapUpdateCommandUI(ID_FILE_PRINT, [this](CCmdUI* ui) {
        std::unique_ptr<IJobOutput> output = MakeOutput();
        if (!output || !GetDocument()) return ui->Enable(FALSE);
        CJobPrintCmds(*GetDocument(), this, *output).OnUpdateFilePrint(ui);
    });
    MapUpdateCommandUI(ID_JOB_CUT, [this](CCmdUI* ui) {
        std::unique_ptr<IJobOutput> output = MakeOutput();
        if (!output || !GetDocument()) return ui->Enable(FALSE);
        CJobPrintCmds(*GetDocument(), this, *output).OnUpdateCut(ui);
    });
}

void CJobView::OnFilePrint(BOOL withDialog) {
    CJobDoc* doc = GetDocument();
    if (!doc) return;
    std::unique_ptr<IJobOutput> output = MakeOutput();
    // A missing device is reported here, whereas a missing document ends the command silently.
    if (!output) {
        AfxMessageBox(IDS_PRINT_FAILED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CJobPrintCmds(*doc, this, *output).OnFilePrint(withDialog);
}

void CJobView::OnCut() {
    CJobDoc* doc = GetDocument();
    std::unique_ptr<IJobOutput> output = MakeOutput();
    // Without a device there is no cut device: the cut command beeps.
    if (!doc || !output) {
        MessageBeep(UINT(-1));
        return;
    }
    // The output is held by this function, so it outlives the temporary command object that refers
    // to it.
    CJobPrintCmds(*doc, this, *output).OnCut();
}
