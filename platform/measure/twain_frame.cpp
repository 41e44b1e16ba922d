/*
 * Runs one scan at a time on a worker thread and brings its outcome back to the window thread.
 * Acquire opens a session, picks a device and starts the worker, which leaves status, error and
 * picture under m_resultMutex and posts WM_TWAIN_SCAN_DONE. OnScanDone then joins the worker and
 * delivers or reports. A non-null m_session is the busy mark, and the session must outlive the
 * worker that scans with it.
 */
#include "platform/measure/twain_frame.h"

#include <vector>

#include "platform/base/dib.h"
#include "platform/base/message_service.h"
#include "platform/base/res_format.h"
#include "platform/measure/sane_source.h"
#include "platform/measure/scan_source_dlg.h"
#include "platform/ui/win_app.h"
#include "resources/common/scan_ids.h"

IMPLEMENT_DYNCREATE(CMDITwainFrame, CMDIFrameWnd)

namespace {

void Report(unsigned id, const CString& insert, CWnd* owner) {
    CMessageRequest request;
    request.stringId = id;
    AfxFormatString1(request.text, id, insert.c_str());
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = owner;
    ShowMessage(request);
}

}  // namespace

CMDITwainFrame::CMDITwainFrame() { OnMessage(WM_TWAIN_SCAN_DONE, &CMDITwainFrame::OnScanDone); }

CMDITwainFrame::~CMDITwainFrame() { ResignAcquire(); }

void CMDITwainFrame::OnDestroy() {
    // The worker must have ended before the window goes, since it posts to the frame's handle. The
    // destructor's repeated call returns at once when no session is left.
    ResignAcquire();
    CMDIFrameWnd::OnDestroy();
}

int CMDITwainFrame::ChooseDevice(const std::vector<ScanDevice>& devices) {
    if (devices.size() == 1) return 0;
    CScanSourceDlg dialog(devices, this);
    return dialog.DoModal() == IDOK ? dialog.GetChoice() : -1;
}

BOOL CMDITwainFrame::Acquire(CWnd* notify) {
    if (m_session) {
        Report(IDS_SCAN_BUSY, CString(), notify);
        return FALSE;
    }
    // Held locally until a device is chosen, so each early return closes the session and leaves
    // the frame idle.
    auto session = std::make_unique<CSaneSession>();
    if (!session->IsOpen()) {
        Report(IDS_SCAN_NO_LIBRARY, session->GetError(), notify);
        return FALSE;
    }
    const std::vector<ScanDevice> devices = session->Devices();
    if (devices.empty()) {
        Report(IDS_SCAN_NO_DEVICE, CString(), notify);
        return FALSE;
    }
    const int choice = ChooseDevice(devices);
    if (choice < 0 || choice >= int(devices.size())) return FALSE;

    m_session = std::move(session);
    m_notify = notify;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_result.reset();
        m_error.Empty();
    }
    // The worker gets the raw session pointer, the window handle and its own copy of the device
    // name, so it needs neither m_session nor the device list.
    CSaneSession* scanner = m_session.get();
    QWidget* frame = GetSafeHwnd();
    const CString device = devices[size_t(choice)].name;
    m_worker = std::thread([this, scanner, frame, device] {
        auto dib = std::make_unique<CPackedDib>();
        CString error;
        const int status = scanner->Scan(device, *dib, error);
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_status = status;
            m_error = error;
            // Without SCAN_DONE the picture stays in the worker's local pointer and is freed when
            // the worker ends.
            if (status == SCAN_DONE) m_result = std::move(dib);
        }
        ::PostMessage(frame, WM_TWAIN_SCAN_DONE);
    });
    return TRUE;
}

void CMDITwainFrame::JoinWorker() {
    // Joining comes first because the worker still uses the session through its raw pointer.
    if (m_worker.joinable()) m_worker.join();
    m_session.reset();
    m_notify = nullptr;
}

void CMDITwainFrame::ResignAcquire() {
    if (!m_session) return;
    // Cancel asks the scan to stop; the join then blocks the window thread until Scan has
    // returned.
    m_session->Cancel();
    JoinWorker();
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.reset();
}

LRESULT CMDITwainFrame::OnScanDone(WPARAM, LPARAM) {
    // A scan given up before its message arrived has left nothing.
    if (!m_session) return 0;
    // Copied first, because JoinWorker clears m_notify. After the join the frame is idle again, so
    // a new scan can start while a message is shown or the picture is handled.
    CWnd* notify = m_notify;
    JoinWorker();
    std::unique_ptr<CPackedDib> dib;
    int status;
    CString error;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        // The outcome is taken out under the lock, which is released before any message box or
        // window call.
        dib = std::move(m_result);
        status = m_status;
        error = m_error;
    }
    if (status == SCAN_CANCELLED) {
        Report(IDS_SCAN_CANCELLED, CString(), notify);
        return 0;
    }
    if (status != SCAN_DONE || !dib) {
        Report(IDS_SCAN_FAILED, error, notify);
        return 0;
    }
    // When there is no window to receive it, the picture is freed by dib on return.
    if (!notify || !notify->IsWindow()) return 0;
    // release() hands ownership to the receiving window.
    notify->SendMessage(WM_TWAIN_IMAGE, 0, LPARAM(dib.release()));
    return 0;
}

void CMDITwainFrame::FreeDib(CPackedDib* dib) { delete dib; }

CMDITwainFrame* AfxGetTwainFrame() { return dynamic_cast<CMDITwainFrame*>(AfxGetMainWnd()); }
