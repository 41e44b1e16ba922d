// The registry store: typed values under key paths of the Windows registry ("Software\...\Ports"),
// kept in one file of the configuration folder (docs/formats/registry.md). Keys and value names are
// found ignoring ASCII case and keep the spelling they were created with; subkeys enumerate in
// ASCII case-insensitive order. Every change is read, made and written back atomically under a
// cross-process lock. Results are Win32 error codes.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>

#ifndef ERROR_SUCCESS
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_BAD_ARGUMENTS = 160;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;
#endif
#ifndef REG_SZ
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;
#endif

class CRegistryStore {
public:
    // The store in the configuration folder ("registry.txt").
    CRegistryStore();
    explicit CRegistryStore(std::string filePath) : m_file(std::move(filePath)) {}

    const std::string& FilePath() const { return m_file; }

    // Creates the key and every missing key above it; 0 also when it exists.
    LONG CreateKey(const CString& key);
    // 0 when the key exists, else 2.
    LONG OpenKey(const CString& key) const;

    // type gets REG_SZ or REG_DWORD. A text of maxChars or more characters (the terminator counts)
    // gives 234 and no text; maxChars 0 means no limit.
    LONG QueryValue(const CString& key, const CString& name, DWORD* type, CString* text, DWORD* number,
                    std::size_t maxChars = 0) const;
    LONG SetString(const CString& key, const CString& name, const CString& text);
    LONG SetDword(const CString& key, const CString& name, DWORD value);
    LONG DeleteValue(const CString& key, const CString& name);

    // The name of the index-th direct subkey; 259 past the last.
    LONG EnumKey(const CString& key, DWORD index, CString& name) const;
    // Deletes a key without subkeys: 5 when it has some, 2 when it is missing.
    LONG DeleteKey(const CString& key);

private:
    std::string m_file;
};
