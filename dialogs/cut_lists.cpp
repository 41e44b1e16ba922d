/*
 * Fills a list of choices and the current choice from a cut environment, through one reader that
 * the two public functions call with different entries.
 */
#include "dialogs/cut_lists.h"

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

namespace {

BOOL ReadList(CDeviceEnv* env, const _SECTIONENTRY& listEntry, const _SECTIONENTRY& currentEntry,
              std::vector<CString>& list, CString& current) {
    list.clear();
    // Without an environment the list comes back empty and current keeps the caller's text.
    if (!env) return TRUE;
    const CString section = env->GetString(listEntry);
    // The list stays empty without a settings file or a section name; the current choice is read
    // all the same, so it need not be in the list.
    if (CIniFile* settings = env->GetSettings(); settings && !section.IsEmpty()) list = settings->SectionKeys(section.c_str());
    current = env->GetString(currentEntry);
    return TRUE;
}

}  // namespace

BOOL GetCutSettingsList(CDeviceEnv* cutEnvironment, std::vector<CString>& list, CString& current) {
    return ReadList(cutEnvironment, CutEnv_CutSettingsList, CutEnv_CutSettings, list, current);
}

BOOL GetCutColorsList(CDeviceEnv* cutEnvironment, std::vector<CString>& list, CString& current) {
    return ReadList(cutEnvironment, CutEnv_CutColorsList, CutEnv_CutColor, list, current);
}
