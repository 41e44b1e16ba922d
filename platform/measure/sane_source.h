// Scanning through the SANE library, free of windows so that it runs on a worker thread. A session
// holds the library initialised from its start to its end; the devices are listed on the thread that
// made the session, and one scan runs at a time.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/cstring.h"

class CPackedDib;

struct ScanDevice {
    CString name;   // the library's device name, e.g. "test:0"
    CString label;  // vendor, model and type for the operator
};

enum ScanResult { SCAN_DONE = 0, SCAN_FAILED = 1, SCAN_CANCELLED = 2 };

class CSaneSession {
public:
    CSaneSession();
    ~CSaneSession();
    CSaneSession(const CSaneSession&) = delete;
    CSaneSession& operator=(const CSaneSession&) = delete;

    // False when the library could not be initialised (the reason in GetError).
    bool IsOpen() const { return m_open; }
    const CString& GetError() const { return m_error; }
    // The devices the library finds now (local ones only).
    std::vector<ScanDevice> Devices();

    // Scans one picture of the device into dib: colour mode when the device offers it, its other
    // settings as they are. SCAN_FAILED gives the reason in error.
    int Scan(const CString& device, CPackedDib& dib, CString& error);
    // Makes a running Scan end with SCAN_CANCELLED as soon as the device lets it; any thread.
    void Cancel();

private:
    bool m_open = false;
    CString m_error;
    std::atomic<bool> m_cancel{false};
    std::mutex m_handleMutex;
    void* m_handle = nullptr;  // the open device during Scan
};
