/*
 * Owns one CJetDevice and keeps its status polled while a job is open. OpenJob registers the
 * device in a global and starts a timer whose callback polls it; CloseJob undoes both before it
 * closes the job. Open has to come before OpenJob and the size and dither queries, which use the
 * device unchecked.
 */
#include "output/print_device_handle.h"

#include "output/thread_timer.h"

namespace {

// The device of the facade whose job is open; the one job of the program.
std::unique_ptr<CJetDevice>* g_jobDevice = nullptr;

}  // namespace

CPrintDeviceHandle::~CPrintDeviceHandle() {
    if (m_timer) CloseJob();
    m_device.reset();
}

int CPrintDeviceHandle::Open(CDeviceEnv* environment) {
    if (m_device) return 0;
    m_device = std::make_unique<CJetDevice>(environment);
    // A device that failed to construct properly is kept, so GetError can still report the reason;
    // Close is needed before another Open.
    return m_device->GetError() == 0 ? 1 : 0;
}

void CPrintDeviceHandle::Close() {
    if (m_timer) CloseJob();
    m_device.reset();
}

int CPrintDeviceHandle::GetError() {
    if (!m_device) return 0;
    int error = m_device->TakeError();
    // Puts the code back, so it stays readable until ClearError.
    m_device->SetError(error);
    return error;
}

void CPrintDeviceHandle::ClearError() {
    if (m_device) m_device->SetError(0);
}

int CPrintDeviceHandle::OpenJob(const char* name) {
    m_device->SetJobOpenFlag(m_jobFlag);
    if (!m_device->OpenJob(name)) return 0;
    // Set before the timer starts, so that its first tick finds the device.
    g_jobDevice = &m_device;
    IThreadTimerService* service = GetThreadTimerService();
    if (service) m_timer = service->SetTimer(kStatusPeriod, &PrintStatusTimerProc);
    return 1;
}

void CPrintDeviceHandle::CloseJob() {
    if (m_timer) {
        // Polling stops before the job is closed below.
        if (IThreadTimerService* service = GetThreadTimerService()) service->KillTimer(m_timer);
        m_timer = 0;
    }
    if (g_jobDevice == &m_device) g_jobDevice = nullptr;
    if (m_device) m_device->CloseJob();
}

// The callback takes no argument, hence the global.
void CPrintDeviceHandle::PrintStatusTimerProc() {
    if (g_jobDevice && *g_jobDevice) (*g_jobDevice)->PollStatus();
}

void CPrintDeviceHandle::GetMaxPrintSize(CPrintSize* size) const {
    if (!size) return;
    size->cx = m_device->GetStoredMaxWidth();
    size->cy = m_device->GetStoredMaxLength();
}

CString CPrintDeviceHandle::GetDitherMethods(std::vector<CString>* names) const {
    CString current;
    const std::vector<CString>& methods = m_device->GetDitherMethod(&current);
    if (names) *names = methods;
    return current;
}
