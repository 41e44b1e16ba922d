/*
 * Keeps one registry key per print queue below the product's base key, with a number that tells
 * monitor from local queue, the spool folder and, for a local queue, the port. The queue name
 * becomes part of the key path, so writing, reading and deleting check it first. ReadText and
 * ReadQueue change the caller's variables only when every check has passed. Deleting works from
 * the innermost keys outwards.
 */
#include "queue/queue_registry.h"

#include "platform/base/res_chain.h"

namespace {
constexpr std::size_t kMaxText = 260;
constexpr const char* kRemote = "Remote";
constexpr const char* kSpoolDir = "SpoolDir";
constexpr const char* kPort = "Port";
}  // namespace

CQueueRegistry::CQueueRegistry(unsigned stringId, const char* version, CRegistryStore store)
    : m_store(std::move(store)) {
    CString product;
    AfxLoadString(stringId, product);
    // A resource text A\B with version 7.2 gives the base key A\B\7.2.
    m_baseKey = product + "\\" + version;
}

bool CQueueRegistry::IsValidQueueName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > 255 || name == "." || name == "..") return false;
    // The bytes are taken as unsigned, so those from 0x80 up, as in UTF-8 names, do not count as
    // control characters.
    for (unsigned char ch : name.str())
        if (ch < 0x20 || ch == 0x7F || ch == '\\' || ch == '/') return false;
    return true;
}

bool CQueueRegistry::ReadText(const char* key, const char* name, CString& text) const {
    DWORD type = 0;
    CString value;
    if (m_store.QueryValue(m_baseKey + key, name, &type, &value, nullptr, kMaxText) != ERROR_SUCCESS) return false;
    // An empty text counts as missing. GetMainIniPath relies on this when it looks at the folder's
    // last character.
    if (type != REG_SZ || value.IsEmpty()) return false;
    text = value;
    return true;
}

bool CQueueRegistry::GetInstallDir(CString& folder) const { return ReadText("\\Setup", "InstallDir", folder); }

bool CQueueRegistry::GetGroupName(CString& name) const { return ReadText("\\Setup", "GroupName", name); }

bool CQueueRegistry::GetMainIniPath(CString& path) const {
    CString folder;
    if (!GetInstallDir(folder)) return false;
    if (folder.str().back() != '/') folder += '/';
    path = folder + "Orva.ini";
    return true;
}

bool CQueueRegistry::WriteQueue(const CString& name, bool monitor, const CString& spoolDir, const CString& port) {
    if (!IsValidQueueName(name)) return false;
    const CString key = QueueKey(name);
    if (m_store.CreateKey(key) != ERROR_SUCCESS) return false;
    bool ok = m_store.SetDword(key, kRemote, monitor ? 1 : 0) == ERROR_SUCCESS;
    // The store call stands before "&& ok", so it runs even when an earlier value failed.
    ok = m_store.SetString(key, kSpoolDir, spoolDir) == ERROR_SUCCESS && ok;
    if (monitor) {
        // A queue that was local before may still have a port. Finding none to delete is just as
        // good.
        LONG removed = m_store.DeleteValue(key, kPort);
        ok = (removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND) && ok;
    } else {
        ok = m_store.SetString(key, kPort, port) == ERROR_SUCCESS && ok;
    }
    return ok;
}

bool CQueueRegistry::ReadQueue(const CString& name, bool& monitor, CString& spoolDir, CString& port) const {
    if (!IsValidQueueName(name)) return false;
    const CString key = QueueKey(name);
    DWORD type = 0, remote = 0;
    if (m_store.QueryValue(key, kRemote, &type, nullptr, &remote) != ERROR_SUCCESS || type != REG_DWORD) return false;
    CString dir, portName;
    if (m_store.QueryValue(key, kSpoolDir, &type, &dir, nullptr, kMaxText) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // The port is required only of a local queue; for a monitor the caller gets an empty one.
    if (remote == 0 &&
        (m_store.QueryValue(key, kPort, &type, &portName, nullptr, kMaxText) != ERROR_SUCCESS || type != REG_SZ))
        return false;
    monitor = remote != 0;
    spoolDir = dir;
    port = portName;
    return true;
}

bool CQueueRegistry::EnumQueues(std::vector<CString>& names) const {
    const CString key = m_baseKey + "\\Print Queues";
    if (m_store.OpenKey(key) != ERROR_SUCCESS) return false;
    CString name;
    // Names are added to what the vector already holds, and those too long for a valid queue name
    // are left out.
    for (DWORD index = 0; m_store.EnumKey(key, index, name) == ERROR_SUCCESS; ++index)
        if (name.GetLength() <= 255) names.push_back(name);
    return true;
}

bool CQueueRegistry::DeleteQueue(const CString& name) {
    if (!IsValidQueueName(name)) return false;
    return DeleteKeyTree(m_baseKey + "\\Print Queues", name) == ERROR_SUCCESS;
}

LONG CQueueRegistry::DeleteKeyTree(const CString& parent, const CString& path) {
    // Refused before any key is opened, since an empty path names nothing below the parent.
    if (path.IsEmpty()) return ERROR_BAD_ARGUMENTS;
    const CString key = parent + "\\" + path;
    LONG result = m_store.OpenKey(key);
    if (result != ERROR_SUCCESS) return result;
    for (;;) {
        CString child;
        // The index stays 0 because each round deletes the child it found. With children A and B,
        // A goes first, B is then at 0, and when none is left the key itself is deleted. An error
        // ends the loop, so it cannot spin on a child that will not go.
        result = m_store.EnumKey(key, 0, child);
        if (result == ERROR_NO_MORE_ITEMS) return m_store.DeleteKey(key);
        if (result != ERROR_SUCCESS) return result;
        result = DeleteKeyTree(key, child);
        if (result != ERROR_SUCCESS) return result;
    }
}
