/*
 * Passes the calls of a print run on to the output device and its cutter, and hands the job
 * document the device to print or cut with. Most calls first check that a device is there, and the
 * cutting calls also check for a cutter, so without one they answer with 0, FALSE or nothing. The
 * handle keeps no print state here; it all lies in the device.
 */
#include "app/job_output.h"

#include "dialogs/error_reports.h"
#include "app/job_doc.h"
#include "output/cutter_plugin.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"

namespace {
// Gives the device and the cutter a plain function to call, so both ask the same abort box whether
// to stop.
std::int32_t AbortTest() { return CAbortBox::AbortProc(); }
}  // namespace

bool CJobOutputHandle::HasCutModes() { return m_device.GetDevice() && m_device.GetDevice()->HasCutModes(); }
bool CJobOutputHandle::IsCutModeAvailable(int mode) { return m_device.GetDevice() && m_device.IsCutModeAvailable(mode); }
int CJobOutputHandle::GetCutMode() { return m_device.GetDevice() ? m_device.GetCutMode() : 0; }

void CJobOutputHandle::SetCutMode(int mode) {
    if (m_device.GetDevice()) m_device.SetCutMode(mode);
}

// The job flag is read and set on the handle itself, so it needs no device.
int CJobOutputHandle::GetJobFlag() { return m_device.GetJobFlag(); }
void CJobOutputHandle::SetJobFlag(int flag) { m_device.SetJobFlag(flag); }
int CJobOutputHandle::GetInkCount() { return m_device.GetDevice() ? m_device.GetDevice()->GetPlaneCount() : 0; }
CString CJobOutputHandle::GetFriendlyName() { return m_device.GetDevice() ? m_device.GetFriendlyName() : CString(); }
BOOL CJobOutputHandle::OpenJob(const char* name) { return m_device.GetDevice() && m_device.OpenJob(name); }

void CJobOutputHandle::ReportOpenError() {
    // The error is reported before it is cleared, since the report reads it; clearing it keeps an
    // old error from being taken for a new one.
    ReportInkjetError(m_device.GetError(), m_device);
    m_device.ClearError();
}

void CJobOutputHandle::CloseJob() { m_device.CloseJob(); }

void CJobOutputHandle::SetRowAbort(bool enabled) {
    // A null callback takes the abort test off again, so rows are then printed without asking.
    if (m_device.GetDevice()) m_device.SetRowCallback(enabled ? &AbortTest : nullptr);
}

int CJobOutputHandle::Print(CJobDoc& doc, CProgress* progress, int copies) { return doc.Print(m_device, progress, copies); }
// The device is tested before its cutter is fetched. The cutting methods below rely on this check
// before they use the cutter's pointer.
bool CJobOutputHandle::HasCutDevice() { return m_device.GetDevice() && m_device.GetCutDevice(); }
BOOL CJobOutputHandle::OpenCutJob() { return HasCutDevice() && m_device.GetCutDevice()->OpenJob(); }

void CJobOutputHandle::CloseCutJob() {
    if (HasCutDevice()) m_device.GetCutDevice()->CloseJob();
}

bool CJobOutputHandle::HasCutterContext() { return HasCutDevice() && m_device.GetCutDevice()->GetContext() != 0; }

void CJobOutputHandle::SetCutAbort(CAbortBox* box) {
    if (!HasCutDevice()) return;
    // The abort function and the box are set or removed together: a null box takes away both, so
    // call this with null before the box is destroyed.
    m_device.GetCutDevice()->SetAbortProc(box ? &AbortTest : nullptr);
    m_device.GetCutDevice()->SetAbortBox(box);
}

void CJobOutputHandle::SetCutJobName(const char* name) {
    if (HasCutDevice()) m_device.GetCutDevice()->SetJobName(name);
}

int CJobOutputHandle::Cut(CJobDoc& doc, CProgress* progress) {
    // Without a cutter the result is 0 and the document is not asked to cut.
    return HasCutDevice() ? doc.CutJob(m_device.GetCutDevice(), progress) : 0;
}
