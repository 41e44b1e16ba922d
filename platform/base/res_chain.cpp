/*
 * Answers resource lookups from an ordered list of shared bundles, asking them in the order they
 * were added. Strings are the finer case: the search goes on when a bundle has the block but not
 * the string. The free functions at the end work on the one chain of the process, and
 * ResolveBundlePath turns a library name from the settings into a path that AddFile can load.
 */
#include "platform/base/res_chain.h"

#include <algorithm>

#include "platform/base/paths.h"
#include "platform/base/res_string_table.h"

#include <filesystem>
#include <unistd.h>

void CResourceChain::Add(std::shared_ptr<const CResFile> bundle) {
    if (bundle) m_bundles.push_back(std::move(bundle));
}

bool CResourceChain::Remove(const CResFile* bundle) {
    for (auto it = m_bundles.begin(); it != m_bundles.end(); ++it)
        if (it->get() == bundle) {
            m_bundles.erase(it);
            return true;
        }
    return false;
}

bool CResourceChain::AddFile(const std::string& path, CString* error) {
    auto bundle = std::make_shared<CResFile>();
    if (!bundle->LoadFile(path, error)) return false;
    Add(std::move(bundle));
    return true;
}

// The location holds plain pointers and does not keep the bundle alive, so it must not outlast the
// bundle.
CResLocation CResourceChain::Find(const CResId& type, const CResId& name) const {
    for (const auto& bundle : m_bundles) {
        if (const CResEntry* e = bundle->Find(type, name)) return CResLocation{bundle.get(), e};
    }
    return CResLocation();
}

std::vector<uint16_t> CResourceChain::OrdinalNames(const CResId& type) const {
    std::vector<uint16_t> names;
    for (const auto& bundle : m_bundles)
        for (const CResEntry& e : bundle->Entries())
            if (e.type == type && e.name.IsOrdinal()) names.push_back(e.name.Ordinal());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool CResourceChain::LoadString(unsigned id, CString& out) const {
    out.Empty();
    if (id > 0xFFFF) return false;
    for (const auto& bundle : m_bundles) {
        const CResEntry* e = bundle->Find(CResId(RT_STRING), CResId(StringBlockOf(id)));
        // A block holds 16 strings, so id 100 is slot 4 of its block.
        if (e && ReadStringFromBlock(bundle->Data(*e), id % 16, out)) return true;
    }
    return false;
}

CResourceChain& AfxGetResourceChain() {
    static CResourceChain chain;
    return chain;
}

std::string ResolveBundlePath(const CString& name, const std::string& folder) {
    std::string text = name.str();
    bool hasFolder = text.find('/') != std::string::npos || text.find('\\') != std::string::npos;
    std::string stem = text;
    size_t dot = stem.find_last_of('.');
    size_t slash = stem.find_last_of("/\\");
    // The dot counts as an extension only after the last separator: in "a.dll/b" it belongs to the
    // folder. Other endings stay, so "my.v2" becomes "my.v2.res".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = stem.substr(dot);
        if (EqualsNoCaseAscii(ext, ".dll") || EqualsNoCaseAscii(ext, ".res")) stem.resize(dot);
    }
    if (hasFolder) {
        // A name with a folder keeps its case: "Res\German.DLL" gives "Res/German.res", whereas
        // the bare "German.DLL" gives "german.res" in the folder.
        for (char& c : stem) if (c == '\\') c = '/';
        return stem + ".res";
    }
    for (char& c : stem) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return (std::filesystem::path(folder) / (stem + ".res")).string();
}

std::string DefaultBundleFolder() { return BuildOnExeDirPathName("resources").str(); }

bool AfxLoadString(unsigned id, CString& out) { return AfxGetResourceChain().LoadString(id, out); }

// The lookup result is dropped, so an unknown id gives an empty text.
CString LoadResString(unsigned id) {
    CString s;
    AfxLoadString(id, s);
    return s;
}
