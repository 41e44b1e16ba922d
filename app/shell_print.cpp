// COrvaApp::PrintShellJob: the shell command "-p job". The job is opened as a document of its own,
// without a window, printed at once with the device's current settings, and closed unchanged.
#include "app/job_doc.h"
#include "app/job_output.h"
#include "app/job_print_cmds.h"
#include "app/orva_app.h"
#include "platform/base/message_service.h"

#include <memory>

namespace {
enum : unsigned { IDS_PRINT_FAILED = 16399 };
}

int COrvaApp::PrintShellJob(const char* path) {
    CPrintDeviceHandle* handle = m_device ? m_device->GetHandle() : nullptr;
    if (!handle || !handle->GetDevice()) {
        AfxMessageBox(IDS_PRINT_FAILED, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    auto doc = std::make_unique<CJobDoc>();
    if (!doc->OnOpenDocument(path)) return 0;
    doc->SetPathName(path, FALSE);
    CJobOutputHandle output(*handle, m_cutterPresent != FALSE);
    CJobPrintCmds commands(*doc, nullptr, output);
    commands.OnFilePrint(FALSE);
    return commands.GetLastResult();
}
