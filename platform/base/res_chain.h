// CResourceChain: the resource bundles a program searches, in order (its language bundle, the OEM
// bundle, the user bundle); the first bundle that holds a resource answers. One chain serves the
// process (AfxGetResourceChain); tests build their own or fill the process one.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_file.h"

#include <memory>
#include <string>
#include <vector>

struct CResLocation {
    const CResFile* bundle = nullptr;
    const CResEntry* entry = nullptr;
    explicit operator bool() const { return entry != nullptr; }
    ResBytes Data() const { return entry ? bundle->Data(*entry) : ResBytes(); }
};

class CResourceChain {
public:
    void Add(std::shared_ptr<const CResFile> bundle);
    // Loads a bundle file and appends it; false with a message when it cannot be read.
    bool AddFile(const std::string& path, CString* error = nullptr);
    // Takes that bundle out of the chain; false when it is not in it.
    bool Remove(const CResFile* bundle);
    void Clear() { m_bundles.clear(); }
    size_t Count() const { return m_bundles.size(); }

    CResLocation Find(const CResId& type, const CResId& name) const;
    ResBytes FindData(const CResId& type, const CResId& name) const { return Find(type, name).Data(); }
    // The numeric names of the resources of a type, in ascending order, each once.
    std::vector<uint16_t> OrdinalNames(const CResId& type) const;
    // A string by id; false (and out emptied) when no bundle has it.
    bool LoadString(unsigned id, CString& out) const;

private:
    std::vector<std::shared_ptr<const CResFile>> m_bundles;
};

CResourceChain& AfxGetResourceChain();

// The file of a bundle named the way the settings name resource libraries: a bare name "Name.dll"
// (any case, with or without ".dll" or ".res") means "name.res" in the given folder; a name with a
// folder part is taken as the path of the bundle, with its extension replaced by ".res".
std::string ResolveBundlePath(const CString& name, const std::string& folder);
// The bundle folder of the running program: "resources" in its data folder.
std::string DefaultBundleFolder();

// Strings of the process chain.
bool AfxLoadString(unsigned id, CString& out);
CString LoadResString(unsigned id);
