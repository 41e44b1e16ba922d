// CQueueRegistry: the print queue's entries in the registry store below the product key: the
// installation values, the ports key of the port service and one key per installed queue.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/registry_store.h"

#include <vector>

constexpr unsigned IDS_REGISTRY_KEY = 4096;
constexpr const char* kRegistryVersion = "7.2";

class CQueueRegistry {
public:
    // The base key is the text of the string resource, "\" and the version.
    CQueueRegistry(unsigned stringId, const char* version, CRegistryStore store = CRegistryStore());

    const CString& GetBaseKey() const { return m_baseKey; }
    const CRegistryStore& GetStore() const { return m_store; }
    bool GetInstallDir(CString& folder) const;
    bool GetGroupName(CString& name) const;
    // The install folder and "Orva.ini".
    bool GetMainIniPath(CString& path) const;
    CString GetPortsKeyPath() const { return m_baseKey + "\\Ports"; }

    // False for an invalid name or when any value could not be written.
    bool WriteQueue(const CString& name, bool monitor, const CString& spoolDir, const CString& port);
    // True only when every value is there with its type (texts below 260 characters).
    bool ReadQueue(const CString& name, bool& monitor, CString& spoolDir, CString& port) const;
    bool EnumQueues(std::vector<CString>& names) const;
    bool DeleteQueue(const CString& name);
    // Deletes the key parent\path with everything below it; a Win32 code.
    LONG DeleteKeyTree(const CString& parent, const CString& path);

    // A queue name becomes a key name and a file name: not empty, at most 255 bytes, no "\", "/" or
    // control characters, not "." or "..".
    static bool IsValidQueueName(const CString& name);

private:
    CString QueueKey(const CString& name) const { return m_baseKey + "\\Print Queues\\" + name; }
    bool ReadText(const char* key, const char* name, CString& text) const;

    CRegistryStore m_store;
    CString m_baseKey;
};
