/*
 * Holds a tree of keys in memory only for the length of one call: an operation loads the whole
 * text file, looks up or changes the tree, and a change serializes it back. Normalize checks a
 * path and Lower turns it into the map key, so lookups ignore case while the stored spelling
 * survives. Changes to keys go through Modify, changes to values through ModifyValue, which adds
 * the key lookup; the file lock is held from load to write. Queries and enumeration load without
 * that lock. Parse and Serialize describe the same format and have to change together.
 */
#include "platform/base/registry_store.h"

#include "platform/base/atomic_file.h"
#include "platform/base/config_folder.h"
#include "platform/base/paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace {

// Parse compares the first line with this text exactly, so a changed header makes existing stores
// read as corrupt.
constexpr const char* kHeader = "CalderineRegistry 1";

// The type decides whether text or number carries the value; the setters reset the other one.
struct Value {
    std::string name;
    DWORD type = REG_SZ;
    std::string text;
    DWORD number = 0;
};

// Values stay in the order they were added, in memory and in the file. The setters look a name up
// before adding it, so they add no second value that differs only in case.
struct Key {
    std::string path;  // as created
    std::vector<Value> values;
};

// Keys by their lower-case path.
using Tree = std::map<std::string, Key>;

// Touches only A to Z and keeps the length, which EnumKey relies on when it cuts a path by the
// length of a lower-case prefix.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

// Path components joined by one "\"; nullopt for an empty path or an empty component.
std::optional<std::string> Normalize(const CString& key) {
    std::string_view text = key.str();
    while (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    while (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    // With the outer separators gone, a doubled one means an empty component: "\Software\App\"
    // becomes "Software\App", while "Software\\App" is refused.
    if (text.empty() || text.find("\\\\") != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

// Keeps a text on one line and makes it reversible: control characters and "%" become "%" and two
// hex digits. In names "=" would end the name too early and "[" could make the line look like a
// key, so the name "a=b" is written "a%3Db".
std::string Escape(std::string_view text, bool isName) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned: as negative chars, those from 0x80 up would pass the test
    // for control characters and index hex out of range.
    for (unsigned char ch : text) {
        if (ch < 0x20 || ch == '%' || ch == 0x7F || (isName && (ch == '=' || ch == '['))) {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += char(ch);
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the text: "%41" passes with 2 < 3, "%4" fails with 2 >= 2.
        if (i + 2 >= text.size()) return std::nullopt;
        auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // The end test catches a bad second digit: for "%4G" the conversion succeeds but stops
        // after the 4.
        if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += char(value);
        i += 2;
    }
    return out;
}

// The map order puts a key before its subkeys. A key without values still gets its line, or it
// would vanish at the next load.
std::string Serialize(const Tree& tree) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [lower, key] : tree) {
        out += "[" + Escape(key.path, false) + "]\n";
        for (const Value& value : key.values) {
            out += Escape(value.name, true) + "=";
            if (value.type == REG_DWORD)
                out += "dword:" + std::to_string(value.number) + "\n";
            else
                out += "sz:" + Escape(value.text, false) + "\n";
        }
    }
    return out;
}

// Empty input skips the loop and gives an empty tree with success; any other input must begin with
// the header line.
LONG Parse(const std::string& bytes, Tree& tree) {
    tree.clear();
    std::size_t pos = 0;
    Key* current = nullptr;
    bool first = true;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // The last line needs its newline too, so a file cut off inside a line is reported as
        // corrupt.
        if (end == std::string::npos) return ERROR_REGISTRY_CORRUPT;
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kHeader) return ERROR_REGISTRY_CORRUPT;
            first = false;
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            auto path = Unescape(line.substr(1, line.size() - 2));
            // A stored path must already be in normalized form. "[\Software]" is corrupt, because
            // lookups normalize their path and would never reach such a key.
            if (!path || !Normalize(CString(*path)) || *Normalize(CString(*path)) != *path) return ERROR_REGISTRY_CORRUPT;
            // The pointer stays valid while more keys are added, since std::map does not move its
            // nodes. A repeated key line continues the same key.
            current = &tree[Lower(*path)];
            current->path = *path;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) return ERROR_REGISTRY_CORRUPT;
        auto name = Unescape(line.substr(0, equals));
        std::string_view rest = line.substr(equals + 1);
        if (!name) return ERROR_REGISTRY_CORRUPT;
        Value value;
        value.name = *name;
        if (rest.substr(0, 6) == "dword:") {
            value.type = REG_DWORD;
            auto [p, ec] = std::from_chars(rest.data() + 6, rest.data() + rest.size(), value.number);
            // The whole rest must be a decimal number that fits a DWORD: "dword:", "dword:12x" and
            // "dword:4294967296" are all corrupt.
            if (ec != std::errc() || p != rest.data() + rest.size() || rest.size() == 6) return ERROR_REGISTRY_CORRUPT;
        } else if (rest.substr(0, 3) == "sz:") {
            auto text = Unescape(rest.substr(3));
            if (!text) return ERROR_REGISTRY_CORRUPT;
            value.text = *text;
        } else {
            return ERROR_REGISTRY_CORRUPT;
        }
        current->values.push_back(std::move(value));
    }
    return ERROR_SUCCESS;
}

LONG Load(const std::string& file, Tree& tree) {
    tree.clear();
    std::optional<std::string> bytes = ReadFileBytes(file);
    // A missing file counts as an empty store, so the first change can create it. The test needs
    // the errno of the failed read, so no other call may come between.
    if (!bytes) return errno == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return Parse(*bytes, tree);
}

Value NewValue(std::string name) {
    Value value;
    value.name = std::move(name);
    return value;
}

// The result points into key.values and is valid only until a value is added or erased.
Value* FindValue(Key& key, const std::string& name) {
    std::string lower = Lower(name);
    for (Value& value : key.values)
        if (Lower(value.name) == lower) return &value;
    return nullptr;
}

// Keys that begin with the prefix stand together in the map, so looking at the first one not below
// it is enough. The trailing separator keeps "software\app2" from counting as a subkey of
// "software\app".
bool HasSubkeys(const Tree& tree, const std::string& lowerPath) {
    std::string prefix = lowerPath + "\\";
    auto it = tree.lower_bound(prefix);
    return it != tree.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// Read, change and write back under the store's lock; change gives the result, and the store is
// written only when it gives 0.
template <class Change>
LONG Modify(const std::string& file, Change change) {
    // The lock comes before the load: otherwise two processes could start from the same state and
    // the later write would drop the earlier change.
    CFileLock lock(file);
    if (!lock.IsLocked()) return ERROR_ACCESS_DENIED;
    Tree tree;
    LONG result = Load(file, tree);
    if (result != ERROR_SUCCESS) return result;
    result = change(tree);
    if (result != ERROR_SUCCESS) return result;
    return WriteFileAtomically(file, Serialize(tree)) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Gives 2 when the key is missing: setting a value does not create its key, so CreateKey has to
// come first.
template <class Change>
LONG ModifyValue(const std::string& file, const CString& keyPath, Change change) {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    return Modify(file, [&](Tree& tree) -> LONG {
        auto it = tree.find(Lower(*path));
        if (it == tree.end()) return ERROR_FILE_NOT_FOUND;
        return change(it->second);
    });
}

}  // namespace

CRegistryStore::CRegistryStore() : m_file(BuildFileName(GetConfigFolder(), "registry.txt").str()) {}

LONG CRegistryStore::CreateKey(const CString& keyPath) {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    return Modify(m_file, [&](Tree& tree) -> LONG {
        std::size_t end = 0;
        do {
            // For "Software\App\Ports" the rounds handle "Software", "Software\App" and, when find
            // gives npos, the whole path.
            end = path->find('\\', end + 1);
            std::string part = path->substr(0, end);
            Key& key = tree[Lower(part)];
            // Only a new entry has an empty path, so an existing key keeps its first spelling.
            if (key.path.empty()) key.path = part;
        } while (end != std::string::npos);
        return ERROR_SUCCESS;
    });
}

LONG CRegistryStore::OpenKey(const CString& keyPath) const {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    Tree tree;
    LONG result = Load(m_file, tree);
    if (result != ERROR_SUCCESS) return result;
    return tree.count(Lower(*path)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG CRegistryStore::QueryValue(const CString& keyPath, const CString& name, DWORD* type, CString* text,
                                DWORD* number, std::size_t maxChars) const {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    Tree tree;
    LONG result = Load(m_file, tree);
    if (result != ERROR_SUCCESS) return result;
    auto it = tree.find(Lower(*path));
    if (it == tree.end()) return ERROR_FILE_NOT_FOUND;
    const Value* value = FindValue(it->second, name.str());
    if (!value) return ERROR_FILE_NOT_FOUND;
    // The type is set before the length test, so the caller learns it even when the result is 234.
    if (type) *type = value->type;
    if (value->type == REG_SZ) {
        // The extra 1 is the terminator: "COM1" needs maxChars of at least 5.
        if (maxChars && value->text.size() + 1 > maxChars) return ERROR_MORE_DATA;
        if (text) *text = CString(value->text);
    } else if (number) {
        *number = value->number;
    }
    return ERROR_SUCCESS;
}

LONG CRegistryStore::SetString(const CString& keyPath, const CString& name, const CString& text) {
    return ModifyValue(m_file, keyPath, [&](Key& key) -> LONG {
        Value* value = FindValue(key, name.str());
        if (!value) value = &key.values.emplace_back(NewValue(name.str()));
        value->type = REG_SZ;
        value->text = text.str();
        value->number = 0;
        return ERROR_SUCCESS;
    });
}

LONG CRegistryStore::SetDword(const CString& keyPath, const CString& name, DWORD number) {
    return ModifyValue(m_file, keyPath, [&](Key& key) -> LONG {
        Value* value = FindValue(key, name.str());
        if (!value) value = &key.values.emplace_back(NewValue(name.str()));
        value->type = REG_DWORD;
        value->text.clear();
        value->number = number;
        return ERROR_SUCCESS;
    });
}

LONG CRegistryStore::DeleteValue(const CString& keyPath, const CString& name) {
    return ModifyValue(m_file, keyPath, [&](Key& key) -> LONG {
        std::string lower = Lower(name.str());
        auto it = std::find_if(key.values.begin(), key.values.end(),
                               [&](const Value& v) { return Lower(v.name) == lower; });
        if (it == key.values.end()) return ERROR_FILE_NOT_FOUND;
        key.values.erase(it);
        return ERROR_SUCCESS;
    });
}

// The file is loaded anew for every call, so a key created or deleted between two calls can shift
// the indexes.
LONG CRegistryStore::EnumKey(const CString& keyPath, DWORD index, CString& name) const {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    Tree tree;
    LONG result = Load(m_file, tree);
    if (result != ERROR_SUCCESS) return result;
    std::string lower = Lower(*path);
    if (!tree.count(lower)) return ERROR_FILE_NOT_FOUND;
    std::string prefix = lower + "\\";
    DWORD seen = 0;
    for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // The name is cut from the path as created, to return its original spelling. Under
        // "Software", "Software\App" gives "App", while "Software\App\Ports" gives "App\Ports" and
        // is skipped as a deeper level.
        std::string_view rest = std::string_view(it->second.path).substr(prefix.size());
        if (rest.find('\\') != std::string_view::npos) continue;
        if (seen++ == index) {
            name = CString(std::string(rest));
            return ERROR_SUCCESS;
        }
    }
    return ERROR_NO_MORE_ITEMS;
}

LONG CRegistryStore::DeleteKey(const CString& keyPath) {
    auto path = Normalize(keyPath);
    if (!path) return ERROR_BAD_ARGUMENTS;
    return Modify(m_file, [&](Tree& tree) -> LONG {
        std::string lower = Lower(*path);
        if (!tree.count(lower)) return ERROR_FILE_NOT_FOUND;
        // Erasing only this entry would leave its subkeys without a parent, so they must be
        // deleted first.
        if (HasSubkeys(tree, lower)) return ERROR_ACCESS_DENIED;
        tree.erase(lower);
        return ERROR_SUCCESS;
    });
}
