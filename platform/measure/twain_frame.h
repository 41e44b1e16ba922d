// CMDITwainFrame: the main frame of a program that scans. Acquire starts a scan for a window: the
// scanner is chosen when there are several, the scan runs on a worker thread while the windows stay
// live, and the picture arrives at that window as message WM_TWAIN_IMAGE (lParam a CPackedDib*,
// packed 24-bit bottom-up, which the window hands back with FreeDib). A scan that fails or that the
// scanner cancels is reported and delivers nothing. ResignAcquire gives a running scan up and waits
// for its end.
#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/cstring.h"
#include "platform/measure/twain.h"
#include "platform/ui/mdi_frame_wnd.h"

class CPackedDib;
class CSaneSession;
struct ScanDevice;

enum : UINT {
    WM_TWAIN_IMAGE = 0x802,
    WM_TWAIN_SCAN_DONE = 0x803,  // from the worker to the frame: the scan has ended
};

class CMDITwainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMDITwainFrame)
public:
    CMDITwainFrame();
    ~CMDITwainFrame() override;

    // FALSE when no scan was started: a scan runs already, no scanner was found or none was chosen
    // (the first two are reported).
    BOOL Acquire(CWnd* notify);
    void ResignAcquire();
    BOOL IsAcquiring() const { return m_session != nullptr; }
    void FreeDib(CPackedDib* dib);

    CTwain& GetTwain() { return m_twain; }

    // Pictures received and not yet handed back through FreeDib.
    int m_imageCount = 0;

protected:
    void OnDestroy() override;
    // The device to scan, from the list: the only one, or the operator's choice; -1 for none.
    virtual int ChooseDevice(const std::vector<ScanDevice>& devices);

private:
    LRESULT OnScanDone(WPARAM, LPARAM);
    void JoinWorker();

    CTwain m_twain;
    std::unique_ptr<CSaneSession> m_session;
    std::thread m_worker;
    CWnd* m_notify = nullptr;  // not owned

    // What the worker leaves for the window thread.
    std::mutex m_resultMutex;
    std::unique_ptr<CPackedDib> m_result;
    int m_status = 0;
    CString m_error;
};

// The program's main frame when it scans, else null.
CMDITwainFrame* AfxGetTwainFrame();
