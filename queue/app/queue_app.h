// CQueueApp: the queue program: the port service over the registry, the settings files, the
// single-document template of the queue window, and the command line, which names the queue to
// run. One copy runs per queue: a second start with the same queue raises the first.
#pragma once

#include "platform/base/user_settings_mgr.h"
#include "platform/ports/port_manager.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/win_app.h"
#include "queue/app/port_dialogs.h"
#include "queue/queue_registry.h"

#include <memory>

class CQueueApp : public CWinApp {
public:
    CQueueApp();
    ~CQueueApp() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    CUserSettingsMgr* GetSettings() const { return m_settings.get(); }
    CPortManager* GetPortService() const { return m_ports.get(); }

private:
    bool InitIniFiles();
    // The queue named on the command line, or empty; false when a named queue cannot run here.
    bool ClaimQueue(const CString& name);
    void OnAppAbout();

    CString m_userIni;
    std::unique_ptr<CQueueRegistry> m_registry;
    std::unique_ptr<CUserSettingsMgr> m_settings;
    CPortDialogs m_portDialogs;
    std::unique_ptr<CPortManager> m_ports;
    std::unique_ptr<CSingleInstance> m_instance;
};
