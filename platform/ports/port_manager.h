// CPortManager: the port service over the registry store. Each port is a key below the ports key
// (docs/formats/ports.md) naming its kind and target; OpenPort builds the matching channel.
#pragma once

#include "platform/base/registry_store.h"
#include "platform/ports/port_service.h"

#include <vector>

// The add and delete dialogs belong to the queue application, which registers them here.
class IPortDialogs {
public:
    virtual ~IPortDialogs() = default;
    virtual bool AddPort(CPortService& service, CString& newName, CWnd* parent) = 0;
    virtual bool DeletePort(CPortService& service, CWnd* parent) = 0;
};

struct CPortDefinition {
    CString type;    // "File", "Device", "Serial", "Tcp" or "Lpr"
    CString target;  // a path, or "host:port" ("host" alone: port 515 for LPR)
    CString queue;   // the LPR queue
    DWORD connectTimeoutMs = 10000;
    CString serial = CString();  // the line settings of a serial port (serial_channel.h)
};

class CPortManager : public CPortService {
public:
    CPortManager(CRegistryStore store, CString portsKey) : m_store(std::move(store)), m_portsKey(std::move(portsKey)) {}

    std::unique_ptr<CPortNameList> CreateNameList() override;
    std::unique_ptr<CPortChannel> OpenPort(const char* name) override;
    bool AddPortDialog(CString& newName, CWnd* parent) override;
    bool DeletePortDialog(CWnd* parent) override;

    void SetDialogs(IPortDialogs* dialogs) { m_dialogs = dialogs; }
    // Win32 codes; a name must be a valid key name (not empty, no "\", "/", control characters or
    // the names "." and "..").
    LONG AddPort(const CString& name, const CPortDefinition& definition);
    LONG ReadPort(const CString& name, CPortDefinition& definition) const;
    LONG DeletePort(const CString& name);

    static bool IsValidPortName(const CString& name);

private:
    CString KeyOf(const CString& name) const { return m_portsKey + "\\" + name; }

    CRegistryStore m_store;
    CString m_portsKey;
    IPortDialogs* m_dialogs = nullptr;
};
