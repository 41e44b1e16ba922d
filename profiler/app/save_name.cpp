/*
 * Checks a document name in two stages: a silent test of the name itself, then one that trims the
 * caller's string, reports a refusal in a message box and asks before an existing file is
 * replaced.
 */
#include "profiler/app/save_name.h"

#include <filesystem>
#include <system_error>

#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "profiler/engine/desc_doc.h"
#include "resources/huel7/wizard_ids.h"

bool IsUsableSaveName(const CString& name) {
    return !name.IsEmpty() && name.FindOneOf(kBadNameChars) < 0 && IsSafeFileStem(name);
}

int CheckSaveNameText(CString& name, const char* folder, const char* extension) {
    name.Trim();
    if (name.IsEmpty()) {
        AfxMessageBox(IDS_WIZ_NO_NAME, MB_ICONINFORMATION);
        return 0;
    }
    // Beyond the characters, a name must be a stem the profile files can be written under.
    if (!IsUsableSaveName(name)) {
        AfxMessageBox(IDS_WIZ_BAD_NAME, MB_ICONEXCLAMATION);
        return 0;
    }
    const CString path = BuildFileName(folder, name + extension);
    std::error_code error;
    // The error_code overload does not throw; a query that fails counts as no such file, so no
    // question is asked.
    if (std::filesystem::exists(path.c_str(), error))
        return AfxMessageBox(IDS_WIZ_REPLACE, MB_YESNO | MB_ICONINFORMATION) == IDYES ? 1 : 0;
    return 1;
}
