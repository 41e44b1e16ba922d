/*
 * Keeps port definitions as keys in the registry store and turns them into channels. AddPort,
 * ReadPort and DeletePort check the name before building a key path from it. OpenPort reads the
 * definition through ReadPort and picks the channel class by its type, leaving the channel for the
 * caller to open. The two dialog methods pass on to the registered dialogs.
 */
#include "platform/ports/port_manager.h"

#include "platform/ports/file_channel.h"
#include "platform/ports/lpr_channel.h"
#include "platform/ports/serial_channel.h"
#include "platform/ports/socket_channel.h"

namespace {

// Walks a copy of the names taken when the list was made, so ports added or deleted meanwhile
// neither shift nor skip entries.
class CNameList : public CPortNameList {
public:
    explicit CNameList(std::vector<CString> names) : m_names(std::move(names)) {}
    bool NextName(CString& name) override {
        if (m_next >= m_names.size()) return false;
        name = m_names[m_next++];
        return true;
    }

private:
    std::vector<CString> m_names;
    std::size_t m_next = 0;
};

}  // namespace

bool CPortManager::IsValidPortName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > 255 || name == "." || name == "..") return false;
    // KeyOf joins the name to the ports key with a backslash, so a separator inside the name would
    // reach a different key. The bytes are compared unsigned, which lets non-ASCII ones such as
    // 0xC3 through instead of taking them for negative values below 0x20.
    for (unsigned char ch : name.str())
        if (ch < 0x20 || ch == 0x7F || ch == '\\' || ch == '/') return false;
    return true;
}

std::unique_ptr<CPortNameList> CPortManager::CreateNameList() {
    std::vector<CString> names;
    CString name;
    // Any result but ERROR_SUCCESS ends the list, be it the end of the keys or an error; a store
    // without ports gives an empty list.
    for (DWORD index = 0; m_store.EnumKey(m_portsKey, index, name) == ERROR_SUCCESS; ++index) names.push_back(name);
    return std::make_unique<CNameList>(std::move(names));
}

std::unique_ptr<CPortChannel> CPortManager::OpenPort(const char* name) {
    CPortDefinition port;
    // Null is refused before it is turned into a CString. An invalid name or an unreadable
    // definition gives no channel either.
    if (!name || ReadPort(name, port) != ERROR_SUCCESS) return nullptr;
    const std::string target = port.target.str();
    if (port.type.CompareNoCase("File") == 0)
        return std::make_unique<CFileChannel>(CFileChannel::Kind::file, target);
    if (port.type.CompareNoCase("Device") == 0)
        return std::make_unique<CFileChannel>(CFileChannel::Kind::device, target);
    if (port.type.CompareNoCase("Serial") == 0) return std::make_unique<CSerialChannel>(target, port.serial.str());
    if (port.type.CompareNoCase("Tcp") == 0) return std::make_unique<CTcpChannel>(target, port.connectTimeoutMs);
    if (port.type.CompareNoCase("Lpr") == 0)
        return std::make_unique<CLprChannel>(target, port.queue.str(), port.connectTimeoutMs);
    // A type outside the five kinds gives null, just as an unknown port does.
    return nullptr;
}

bool CPortManager::AddPortDialog(CString& newName, CWnd* parent) {
    // Without registered dialogs the answer is false, as when the dialog itself returns false.
    return m_dialogs && m_dialogs->AddPort(*this, newName, parent);
}

bool CPortManager::DeletePortDialog(CWnd* parent) { return m_dialogs && m_dialogs->DeletePort(*this, parent); }

LONG CPortManager::AddPort(const CString& name, const CPortDefinition& port) {
    if (!IsValidPortName(name)) return ERROR_BAD_ARGUMENTS;
    const CString key = KeyOf(name);
    LONG result = m_store.CreateKey(key);
    // Each step runs only while the ones before it succeeded, so the result is the code of the
    // first failure.
    if (result == ERROR_SUCCESS) result = m_store.SetString(key, "Type", port.type);
    if (result == ERROR_SUCCESS) result = m_store.SetString(key, "Target", port.target);
    if (result == ERROR_SUCCESS) result = m_store.SetString(key, "Queue", port.queue);
    if (result == ERROR_SUCCESS) result = m_store.SetString(key, "Serial", port.serial);
    if (result == ERROR_SUCCESS) result = m_store.SetDword(key, "ConnectTimeout", port.connectTimeoutMs);
    return result;
}

// Type and Target must be present as strings, or the read fails. Queue, Serial and ConnectTimeout
// are optional and fall back without an error.
LONG CPortManager::ReadPort(const CString& name, CPortDefinition& port) const {
    if (!IsValidPortName(name)) return ERROR_BAD_ARGUMENTS;
    const CString key = KeyOf(name);
    DWORD type = 0;
    LONG result = m_store.QueryValue(key, "Type", &type, &port.type, nullptr);
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ) return ERROR_BAD_ARGUMENTS;
    result = m_store.QueryValue(key, "Target", &type, &port.target, nullptr);
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ) return ERROR_BAD_ARGUMENTS;
    // Emptied before the query, so a reused definition does not keep the queue of another port; a
    // value of the wrong type is dropped as well.
    port.queue.Empty();
    if (m_store.QueryValue(key, "Queue", &type, &port.queue, nullptr) == ERROR_SUCCESS && type != REG_SZ)
        port.queue.Empty();
    port.serial.Empty();
    if (m_store.QueryValue(key, "Serial", &type, &port.serial, nullptr) == ERROR_SUCCESS && type != REG_SZ)
        port.serial.Empty();
    DWORD timeout = 0;
    // A missing, zero or wrongly typed time-out leaves the value the caller passed in, which is
    // 10000 ms for a fresh CPortDefinition.
    if (m_store.QueryValue(key, "ConnectTimeout", &type, nullptr, &timeout) == ERROR_SUCCESS && type == REG_DWORD &&
        timeout > 0)
        port.connectTimeoutMs = timeout;
    return ERROR_SUCCESS;
}

LONG CPortManager::DeletePort(const CString& name) {
    // Without this check an empty name would build a path ending right behind the ports key
    // instead of naming one port.
    if (!IsValidPortName(name)) return ERROR_BAD_ARGUMENTS;
    return m_store.DeleteKey(KeyOf(name));
}
