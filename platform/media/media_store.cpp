/*
 * Stores media records in one section of the settings, with the medium's name as key and its ink
 * limit as value. InitializeDescRecord must come first, since the other functions reach the
 * settings through g_settings and find or store nothing while it is null. GetDescRecord looks a
 * name up without regard to case and parses the stored text through GetDescRecordField;
 * DescRecordToDesc turns the record back into description text.
 */
#include "platform/media/media_store.h"

#include <string>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/media/desc_record.h"

namespace {

// The settings object must stay alive for as long as records are read or written.
CIniFile* g_settings = nullptr;  // not owned

// The stored value is the record's text after its name: the fields from 1 on.
CString StoredFields(const CDescRecord& record) { return CString(std::to_string(record.inkLimit).c_str()); }

bool FindKeyIn(const CIniFile& settings, const char* name, CString& key) {
    for (const CString& stored : settings.SectionKeys(Sec_MediaRecords))
        if (stored.CompareNoCase(name) == 0) {
            // The caller gets the key as stored, so asking for "glossy" can yield "Glossy".
            key = stored;
            return true;
        }
    return false;
}

// The stored spelling of the name's key, the user's first, then the installation's; false when
// neither has it.
bool FindKey(const CIniFile& settings, const char* name, CString& key) {
    if (FindKeyIn(settings, name, key)) return true;
    // Only settings of this class have an installation file to fall back on; a plain INI file ends
    // the search here.
    const auto* user = dynamic_cast<const CUserSettingsMgr*>(&settings);
    return user && user->GetMainIni() && FindKeyIn(*user->GetMainIni(), name, key);
}

}  // namespace

CString CDescRecord::GetText() const {
    // Without a limit the bar is left out too: "Glossy", but "Glossy|300" with one.
    if (inkLimit <= 0) return name;
    return CString((std::string(name.c_str()) + "|" + std::to_string(inkLimit)).c_str());
}

bool IsValidDescRecordName(const char* name) {
    if (!name || !*name) return false;
    const std::string text(name);
    // Record fields are trimmed when read, so a name with outer blanks would not come back
    // unchanged. The bar is refused below because it separates fields.
    if (TrimBlanks(text).size() != text.size()) return false;
    // As unsigned values, bytes from 0x80 up pass the control character test, so UTF-8 names are
    // accepted.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|') return false;
    return true;
}

BOOL InitializeDescRecord(CIniFile* settings, CString& name, const char* defaultName) {
    // Set before the early returns and before the lookup below, which depends on it.
    g_settings = settings;
    if (!settings) return FALSE;
    // A name already given is accepted as it stands, whether or not a record exists for it.
    if (!name.IsEmpty()) return TRUE;
    const CString fallback(defaultName ? CString(TrimBlanks(defaultName)) : CString());
    if (!IsValidDescRecordName(fallback)) return FALSE;
    name = fallback;
    // Passing null only asks whether the record exists, so a stored ink limit is not overwritten.
    if (GetDescRecord(name, nullptr)) return TRUE;
    CDescRecord record;
    record.name = name;
    return PutDescRecord(record);
}

BOOL GetDescRecord(const char* name, CDescRecord* record) {
    CString key;
    if (!g_settings || !IsValidDescRecordName(name) || !FindKey(*g_settings, name, key)) return FALSE;
    const CString fields = g_settings->GetString(Sec_MediaRecords, key, "");
    // The name is put back in front so that the field numbers fit: key "Glossy" with value "300"
    // becomes "Glossy|300", whose field 1 is the limit.
    const std::string text = std::string(key.c_str()) + "|" + fields.c_str();
    CDescRecord found;
    found.name = key;
    // An ink limit that is no number, or negative, is none.
    found.inkLimit = GetDescRecordField(text.c_str(), DESC_FIELD_INK_LIMIT);
    if (found.inkLimit < 0) found.inkLimit = 0;
    if (record) *record = found;
    return TRUE;
}

BOOL PutDescRecord(const CDescRecord& record) {
    // A negative limit is refused here, while reading takes one for no limit.
    if (!g_settings || !IsValidDescRecordName(record.name) || record.inkLimit < 0) return FALSE;
    return g_settings->PutString(Sec_MediaRecords, record.name, StoredFields(record));
}

CString DescRecordToDesc(const char* name) {
    CDescRecord record;
    if (GetDescRecord(name, &record)) return record.GetText();
    // An unknown medium is described by its bare name, and null by an empty text.
    return CString(name ? name : "");
}

void DescRecordGetMediaList(std::vector<CString>& names) {
    names.clear();
    if (g_settings) names = g_settings->SectionKeys(Sec_MediaRecords);
}
