// CIniFile: one settings file with the semantics of private profile strings. Every get reads the
// file as it is now (so a read sees what another program wrote); every put is written through at
// once, atomically and under a cross-process lock, so programs that write different keys of one
// file lose nothing. Section and key names ignore ASCII case; the stored spelling is kept.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/cstring.h"
#include "platform/base/ini_document.h"
#include "platform/base/ini_entry.h"
#include "platform/base/win_types.h"

class CIniFile {
public:
    CIniFile() = default;
    explicit CIniFile(const char* path) : m_path(path ? path : "") {}
    CIniFile(const CIniFile& other) : m_path(other.m_path) {}
    CIniFile& operator=(const CIniFile& other) {
        m_path = other.m_path;
        return *this;
    }
    virtual ~CIniFile() = default;

    void SetFileName(const char* path) { m_path = path ? path : ""; }
    const CString& GetFileName() const { return m_path; }

    CString GetString(const _INIENTRY& entry) const;
    int GetInt(const _INIENTRY& entry) const;
    BOOL PutString(const _INIENTRY& entry, const char* text);
    BOOL PutInt(const _INIENTRY& entry, int value);
    CString GetIndexedEntry(const _INIENTRY& entry, int index) const;
    BOOL PutIndexedEntry(const _INIENTRY& entry, int index, const char* text);

    virtual CString GetString(const char* section, const char* key, const char* defaultValue) const;
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // A null value removes the key, as with the Windows profile functions.
    virtual BOOL PutString(const char* section, const char* key, const char* value);
    BOOL PutInt(const char* section, const char* key, int value);
    BOOL DeleteKey(const char* section, const char* key) { return PutString(section, key, nullptr); }

    // Key names of the section in file order.
    virtual std::vector<CString> SectionKeys(const char* section) const;
    // Replaces the list's contents by the key names of the section; returns their number.
    template <class StringList>
    int GetSection(const char* section, StringList& list) const {
        std::vector<CString> keys = SectionKeys(section);
        list.RemoveAll();
        for (const CString& key : keys) list.AddTail(key);
        return static_cast<int>(keys.size());
    }
    virtual BOOL DeleteSection(const char* section);
    virtual BOOL HasSection(const char* section) const;

    // One locked read-modify-write of the whole file, for changes that must land together. Fails,
    // writing nothing, when the file exists but cannot be read (GetLastFailure says why).
    BOOL Update(const std::function<void(CIniDocument&)>& change);
    // The file as it is now; an empty document when it does not exist or cannot be read.
    CIniDocument Read() const;
    // Why the last read or write of the file found no readable file (none when it did).
    ReadFailure GetLastFailure() const { return ReadFailure(m_lastFailure.load()); }

    // Integer text: optional sign, decimal or 0x hexadecimal; false when the text does not start
    // with a number.
    static bool ParseInt(const std::string& text, int& value);

protected:
    // The value stored for the key, without any default.
    virtual bool Lookup(const char* section, const char* key, std::string& value) const;

private:
    CString m_path;
    mutable std::atomic<int> m_lastFailure{int(ReadFailure::none)};
};

// The main settings file of the installation; its name is set once at start-up.
extern CIniFile IniFile;
