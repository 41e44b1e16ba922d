/*
 * Keeps print environments in the user settings file: Sec_PrintEnvironments maps each
 * environment's name to a section, and environment objects read and write that section directly.
 * CPrintUSM resolves a name through this map when a CPrintEnv is built. Adding, deleting and
 * renaming change the map, the sections and the current-environment entry together inside one
 * Update callback. A callback that finds a condition unmet returns before changing anything, and a
 * flag set at its end tells the caller whether the edit took place. Several names may share one
 * section, which deletion has to respect.
 */
#include "platform/base/device_env.h"

#include <string>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_text.h"

namespace {

const char kDescriptionKey[] = "Description";

// A null default becomes empty text, since a std::string must not be built from a null pointer.
std::string DefaultOf(const _SECTIONENTRY& entry) { return entry.defaultValue ? entry.defaultValue : ""; }

int IntDefaultOf(const _SECTIONENTRY& entry) {
    int value = 0;
    CIniFile::ParseInt(DefaultOf(entry), value);
    return value;
}

// The section named by an environment entry's value, or the environment's own name when the value
// is empty (hand-written files that name sections after their environments).
std::string SectionFromValue(const std::string& name, const std::string& value) {
    return value.empty() ? name : value;
}

// Resolves each entry just as a lookup does, so an entry with an empty value counts as a reference
// to the section of its own name.
bool ReferencedByEnvironment(const CIniDocument& doc, const std::string& section) {
    for (const std::string& key : doc.Keys(Sec_PrintEnvironments))
        if (ini_text::SameName(SectionFromValue(key, doc.Get(Sec_PrintEnvironments, key).value_or("")), section))
            return true;
    return false;
}

// A name is free only if no such section exists and no entry points to it; an entry may name a
// section not yet written, and reusing that name would make two environments share settings. If
// PrintEnv1 exists and an entry names PrintEnv2, the result is PrintEnv3.
std::string NewSectionName(const CIniDocument& doc) {
    for (int n = 1;; ++n) {
        std::string candidate = "PrintEnv" + std::to_string(n);
        if (!doc.HasSection(candidate) && !ReferencedByEnvironment(doc, candidate)) return candidate;
    }
}

}  // namespace

CString CDeviceEnv::GetString(const _SECTIONENTRY& entry) const {
    return m_settings->GetString(m_section, entry.key, entry.defaultValue);
}

CString CDeviceEnv::GetString(const char* key, const char* defaultValue) const {
    return m_settings->GetString(m_section, key, defaultValue);
}

int CDeviceEnv::GetInt(const _SECTIONENTRY& entry) const {
    return m_settings->GetInt(m_section, entry.key, IntDefaultOf(entry));
}

BOOL CDeviceEnv::PutString(const _SECTIONENTRY& entry, const char* text) {
    // The section is empty when the environment's name was not listed at construction. Writing is
    // refused then, so that no value ends up under a nameless section.
    if (m_section.IsEmpty()) return FALSE;
    return m_settings->PutString(m_section, entry.key, text ? text : "");
}

BOOL CDeviceEnv::PutInt(const _SECTIONENTRY& entry, int value) {
    if (m_section.IsEmpty()) return FALSE;
    return m_settings->PutInt(m_section, entry.key, value);
}

int CDeviceEnv::GetIndexedInt(const _SECTIONENTRY& entry, int index) const {
    return m_settings->GetInt(m_section, IndexedKey(entry.key, index).c_str(), IntDefaultOf(entry));
}

BOOL CDeviceEnv::PutIndexedInt(const _SECTIONENTRY& entry, int index, int value) {
    if (m_section.IsEmpty()) return FALSE;
    return m_settings->PutInt(m_section, IndexedKey(entry.key, index).c_str(), value);
}

CPrintEnv::CPrintEnv(CPrintUSM* settings, const char* name)
    : CDeviceEnv(settings, ""), m_usm(settings), m_name(name && *name ? CString(name) : settings->GetActualDriver()) {
    // The base class starts with an empty section because the name has to be settled first. The
    // section is looked up this once; a later rename changes neither it nor the name stored here.
    m_section = settings->SectionOf(m_name);
}

CString CPrintEnv::GetDescription() const { return GetString(kDescriptionKey, ""); }

BOOL CPrintEnv::PutDescription(const char* text) {
    if (m_section.IsEmpty()) return FALSE;
    return m_settings->PutString(m_section, kDescriptionKey, text ? text : "");
}

void CPrintEnv::GetDither(CString& method, std::vector<CString>& names) const {
    method = GetString(PrEnv_DitherMethod);
    // The chosen method comes from the environment's own section, but the list of names lives in
    // the main settings file; the global IniFile serves when the manager has none.
    CIniFile* main = m_usm->GetMainIni();
    if (!main) main = &IniFile;
    names = main->SectionKeys(GetString(PrEnv_DitherList));
}

std::unique_ptr<CPrintEnv> CPrintUSM::CreatePrintEnv(const char* name) {
    return std::make_unique<CPrintEnv>(this, name);
}

// An entry "Office=PrintEnv2" gives PrintEnv2, and "Office=" gives Office. An unlisted name gives
// an empty string, which makes the environment's Put methods return FALSE.
CString CPrintUSM::SectionOf(const char* name) const {
    std::string key = name ? name : "";
    std::optional<std::string> value = Read().Get(Sec_PrintEnvironments, key);
    // Only a listed environment has a section; any other name binds to none.
    return value ? CString(SectionFromValue(key, *value)) : CString();
}

CString CPrintUSM::GetActualDriver() const { return GetString(US_PrintEnv); }

// An environment called templateName takes precedence over a driver entry of that name. Adding
// "Draft" from "Office=PrintEnv1" copies section PrintEnv1 to, say, PrintEnv2 and lists
// "Draft=PrintEnv2"; from a driver, the new section starts with just the driver library.
BOOL CPrintUSM::AddPrintEnv(const char* newName, const char* templateName, const char* description) {
    std::string name = newName ? newName : "";
    std::string from = templateName ? templateName : "";
    if (name.empty()) return FALSE;
    std::optional<std::string> driver;
    if (GetMainIni()) driver = GetMainIni()->Read().Get(IniJetdevLibs, from);
    bool added = false;
    BOOL written = Update([&](CIniDocument& doc) {
        if (doc.Get(Sec_PrintEnvironments, name)) return;
        std::optional<std::string> templateValue = doc.Get(Sec_PrintEnvironments, from);
        if (!templateValue && !driver) return;
        std::string section = NewSectionName(doc);
        if (templateValue)
            doc.CopySection(SectionFromValue(from, *templateValue), section);
        else
            doc.Put(section, PrEnv_DriverLib.key, *driver);
        // Written after the copy, so the new name and description replace those taken over from
        // the template.
        doc.Put(section, PrEnv_FriendlyName.key, name);
        doc.Put(section, kDescriptionKey, description ? description : "");
        doc.Put(Sec_PrintEnvironments, name, section);
        added = true;
    });
    // Update's result alone is not enough, as the callback may have returned without adding
    // anything.
    return written && added;
}

BOOL CPrintUSM::DelPrintEnv(const char* name) {
    std::string key = name ? name : "";
    bool removed = false;
    BOOL written = Update([&](CIniDocument& doc) {
        std::optional<std::string> value = doc.Get(Sec_PrintEnvironments, key);
        if (!value) return;
        std::string section = SectionFromValue(key, *value);
        // The entry has to go first: otherwise the reference check would find this very entry and
        // keep the section, and the deleted name could be picked as the new current one. A section
        // that another environment still uses is kept.
        doc.DeleteKey(Sec_PrintEnvironments, key);
        if (!ReferencedByEnvironment(doc, section)) doc.DeleteSection(section);
        // The current environment moves to the first one left, or names none.
        if (ini_text::SameName(doc.Get(US_PrintEnv.section, US_PrintEnv.key).value_or(""), key)) {
            const std::vector<std::string> left = doc.Keys(Sec_PrintEnvironments);
            if (left.empty())
                doc.DeleteKey(US_PrintEnv.section, US_PrintEnv.key);
            else
                doc.Put(US_PrintEnv.section, US_PrintEnv.key, left.front());
        }
        removed = true;
    });
    return written && removed;
}

// The settings stay where they are and only the key changes: "Office=" first becomes
// "Office=Office", then "Desk=Office". Without the first step the empty value would come to mean a
// section called Desk.
BOOL CPrintUSM::ChangePrintEnv(const char* oldName, const char* newName) {
    std::string from = oldName ? oldName : "";
    std::string to = newName ? newName : "";
    if (to.empty()) return FALSE;
    // Equal names succeed at once, without a check that the environment exists.
    if (from == to) return TRUE;
    CString current = GetActualDriver();
    bool renamed = false;
    BOOL written = Update([&](CIniDocument& doc) {
        std::optional<std::string> value = doc.Get(Sec_PrintEnvironments, from);
        if (!value) return;
        // If SameName equates both names, the lookup would find the entry being renamed, so only a
        // really different name is tested for being taken.
        if (!ini_text::SameName(from, to) && doc.Get(Sec_PrintEnvironments, to)) return;
        // Bind the entry to its section explicitly, so the new name keeps the old settings.
        doc.Put(Sec_PrintEnvironments, from, SectionFromValue(from, *value));
        doc.RenameKey(Sec_PrintEnvironments, from, to);
        if (ini_text::SameName(current.str(), from)) doc.Put(US_PrintEnv.section, US_PrintEnv.key, to);
        renamed = true;
    });
    return written && renamed;
}
