// CSingleInstance: one running copy of a program per user. The first copy holds an exclusive lock
// on "<name>.lock" (an open-file-description lock, which the kernel drops when the process ends,
// however it ends) and listens on the Unix-domain socket "<name>.sock"; both live in a private
// folder (0700, owned by the user) in $XDG_RUNTIME_DIR, else in the configuration folder. A later
// copy finds the lock taken, asks the first over the socket to raise its window, and ends. Each
// side checks that the other runs as the same user. The request and its answer are described in
// docs/formats/single-instance.md.
#pragma once

#include "platform/base/cstring.h"

#include <functional>
#include <memory>

class QSocketNotifier;

class CSingleInstance {
public:
    enum Result {
        First,     // this is the only copy; it now answers raise requests
        Raised,    // another copy runs and has raised its window
        Running,   // another copy runs but did not answer in time
        Failed,    // neither could be found out (folder or lock unusable); see the error
    };

    explicit CSingleInstance(const char* name);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    Result Acquire(CString* error = nullptr);
    bool IsFirst() const { return m_lockFd >= 0; }
    // Drops the lock and stops answering.
    void Release();
    // What a raise request does in the first copy; by default the application's main window is
    // restored when minimised, shown when hidden, and brought to the front with its last popup.
    void SetRaiseHandler(std::function<void()> handler) { m_onRaise = std::move(handler); }
    // How long a later copy waits for the first to start listening and to answer (milliseconds).
    void SetTimeout(int ms) { m_timeoutMs = ms; }

    // The private folder the lock and the socket are kept in (GetRuntimeFolder).
    static CString RuntimeFolder(CString* error = nullptr);
    CString LockPath() const;
    CString SocketPath() const;

private:
    bool Listen(CString* error);
    void OnConnection();
    Result AskFirst(CString* error);

    CString m_name;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_timeoutMs = 3000;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onRaise;
};

// Restores, shows and raises the application's main window (the default raise handler).
void AfxRaiseMainWindow();
