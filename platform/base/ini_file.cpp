/*
 * Gives typed access to one settings file without caching its contents. Gets go through Lookup,
 * which reads and parses the file anew each time. Puts and deletes end in Update, which locks the
 * file, reads it, applies a change to the document and writes the result. Both paths record the
 * outcome of the read in m_lastFailure, so it describes the most recent access only.
 */
#include "platform/base/ini_file.h"

#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdlib>

#include "platform/base/atomic_file.h"

CIniFile IniFile;

std::string IndexedKey(const char* key, int index) { return std::string(key ? key : "") + std::to_string(index); }

// Text after the number is ignored, so "12abc" gives 12. On failure value is left untouched, which
// GetInt for an entry relies on for its fallback of 0.
bool CIniFile::ParseInt(const std::string& text, int& value) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    // Decimal, or hexadecimal after 0x; a leading zero is no octal prefix.
    const char* digits = begin + (*begin == '+' || *begin == '-' ? 1 : 0);
    // "010" gives 10 and "0x1F" gives 31. An "0x" with no hex digit after it is read in base 10
    // and gives 0.
    const int base = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
                             std::isxdigit(static_cast<unsigned char>(digits[2]))
                         ? 16
                         : 10;
    // strtoll skips white space of its own accord; this check rejects empty text, a lone sign and
    // forms such as a line break before the digits.
    if (!std::isdigit(static_cast<unsigned char>(digits[0]))) return false;
    char* end = nullptr;
    // strtoll sets errno only on an error, so an ERANGE left by an earlier call would otherwise be
    // taken for this one.
    errno = 0;
    long long parsed = std::strtoll(begin, &end, base);
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > UINT_MAX) return false;
    // Values up to 0xFFFFFFFF are stored as their 32-bit pattern, as DWORD settings expect.
    value = static_cast<int>(static_cast<int64_t>(parsed) > INT_MAX ? static_cast<int32_t>(uint32_t(parsed)) : parsed);
    return true;
}

// Takes no lock. An unreadable file and an empty one give the same document; only m_lastFailure
// tells them apart.
CIniDocument CIniFile::Read() const {
    ReadFailure failure = ReadFailure::none;
    std::optional<std::string> bytes = ReadFileBytes(m_path.str(), &failure);
    m_lastFailure = int(failure);
    return CIniDocument::Parse(bytes ? *bytes : std::string());
}

bool CIniFile::Lookup(const char* section, const char* key, std::string& value) const {
    std::optional<std::string> found = Read().Get(section ? section : "", key ? key : "");
    if (!found) return false;
    value = *found;
    return true;
}

CString CIniFile::GetString(const char* section, const char* key, const char* defaultValue) const {
    std::string value;
    if (Lookup(section, key, value)) return CString(value);
    return CString(defaultValue);
}

int CIniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    std::string text;
    int value = defaultValue;
    // A stored value that is not a number counts as absent and gives the default.
    if (Lookup(section, key, text) && ParseInt(text, value)) return value;
    return defaultValue;
}

CString CIniFile::GetString(const _INIENTRY& entry) const {
    return GetString(entry.section, entry.key, entry.defaultValue);
}

int CIniFile::GetInt(const _INIENTRY& entry) const {
    int fallback = 0;
    ParseInt(entry.defaultValue ? entry.defaultValue : "0", fallback);
    return GetInt(entry.section, entry.key, fallback);
}

// Null text stores an empty value here, whereas a null value in the overload with section and key
// removes the key.
BOOL CIniFile::PutString(const _INIENTRY& entry, const char* text) {
    return PutString(entry.section, entry.key, text ? text : "");
}

BOOL CIniFile::PutInt(const _INIENTRY& entry, int value) { return PutInt(entry.section, entry.key, value); }

// Every index of the family shares the entry's one default.
CString CIniFile::GetIndexedEntry(const _INIENTRY& entry, int index) const {
    return GetString(entry.section, IndexedKey(entry.key, index).c_str(), entry.defaultValue);
}

BOOL CIniFile::PutIndexedEntry(const _INIENTRY& entry, int index, const char* text) {
    return PutString(entry.section, IndexedKey(entry.key, index).c_str(), text ? text : "");
}

// Removing a key that is not there is no failure: the result tells only whether Update succeeded.
BOOL CIniFile::PutString(const char* section, const char* key, const char* value) {
    if (!section || !key) return FALSE;
    return Update([&](CIniDocument& doc) {
        if (value)
            doc.Put(section, key, value);
        else
            doc.DeleteKey(section, key);
    });
}

BOOL CIniFile::PutInt(const char* section, const char* key, int value) {
    return PutString(section, key, std::to_string(value).c_str());
}

std::vector<CString> CIniFile::SectionKeys(const char* section) const {
    std::vector<CString> keys;
    // Keys returns its own copies, so they can be moved from and do not depend on the temporary
    // document.
    for (std::string& key : Read().Keys(section ? section : "")) keys.emplace_back(std::move(key));
    return keys;
}

BOOL CIniFile::DeleteSection(const char* section) {
    if (!section) return FALSE;
    return Update([&](CIniDocument& doc) { doc.DeleteSection(section); });
}

BOOL CIniFile::HasSection(const char* section) const { return Read().HasSection(section ? section : ""); }

BOOL CIniFile::Update(const std::function<void(CIniDocument&)>& change) {
    if (m_path.IsEmpty()) return FALSE;
    // Through a link the file itself is changed and locked, so every name of it sees one file.
    const std::string target = ResolveWriteTarget(m_path.str());
    ReadFailure failure = ReadFailure::none;
    std::optional<std::string> before = ReadFileBytes(target, &failure);
    if (!before && failure != ReadFailure::missing) {
        // A file that exists but cannot be read is never replaced by what little this write knows.
        m_lastFailure = int(failure);
        return FALSE;
    }
    CFileLock lock(target);
    if (!lock.IsLocked()) return FALSE;
    // The file is read again because another program may have written between the first read and
    // the lock. Building on the earlier bytes would drop the keys it added.
    before = ReadFileBytes(target, &failure);
    m_lastFailure = int(failure);
    if (!before && failure != ReadFailure::missing) return FALSE;
    // A missing file starts as an empty document, so the first put creates the file.
    CIniDocument doc = CIniDocument::Parse(before ? *before : std::string());
    change(doc);
    std::string after = doc.Serialize();
    // When the change leaves the bytes as they were, for instance when the same value is put
    // again, the file is not written.
    if (before && *before == after) return TRUE;
    return WriteFileAtomically(target, after) ? TRUE : FALSE;
}
