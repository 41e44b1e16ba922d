// CServiceWatcher: tells when a service of the command channel appears (its socket lands in the
// folder) and when its socket goes, watching the runtime folder with inotify on the dispatcher's thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ipc/io_dispatcher.h"

#include <functional>
#include <string>

class CServiceWatcher {
public:
    using Notify = std::function<void(const std::string& service)>;

    explicit CServiceWatcher(IIoDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~CServiceWatcher();
    CServiceWatcher(const CServiceWatcher&) = delete;
    CServiceWatcher& operator=(const CServiceWatcher&) = delete;

    void OnAppeared(Notify notify) { m_appeared = std::move(notify); }
    void OnRemoved(Notify notify) { m_removed = std::move(notify); }
    // In the runtime folder, or in folder.
    bool Start(CString* error = nullptr);
    bool StartIn(const std::string& folder, CString* error = nullptr);
    void Stop();
    // Whether the service's socket is there now.
    bool IsPresent(const std::string& service) const;

private:
    void OnEvents();

    IIoDispatcher& m_dispatcher;
    Notify m_appeared, m_removed;
    std::string m_folder;
    int m_fd = -1;
    int m_watch = 0;
};
