// Loading a printer profile: class, colour space against the device's inks, media ink limit.
#include "colormgmt/printer_profile.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/media/desc_record.h"

namespace {

// Inks a colour space needs, 0 for one a printer profile cannot have.
int InksOf(DWORD space) {
    if (space == SIG_CMYK) return 4;
    if (space == SIG_5CLR) return 5;
    if (space == SIG_6CLR) return 6;
    if (space == SIG_7CLR) return 7;
    return 0;
}

}  // namespace

BOOL CPrinterProfile::LoadIccFile(const char* path) {
    BOOL ok = CProfileBase::LoadIccFile(path);
    if (ok) {
        DWORD space = GetColorSpace();
        int needed = InksOf(space);
        ok = FALSE;
        if (GetProfileClass() != SIG_PRINTER_CLASS) {
            SetError(PROFILE_ERROR_NOT_PRINTER);
        } else if (space == SIG_7CLR && IniFile.GetInt(IniCpCanUse7colorData) == 0) {
            SetError(PROFILE_ERROR_7COLOR);
        } else if (needed == 0 || GetChannels() < needed) {
            SetError(PROFILE_ERROR_COLOR_SPACE);
        } else {
            SetExtraChannels(GetChannels() - needed);
            SetSignature(space);
            SetError(0);
            ok = TRUE;
        }
    }
    m_mediaInkLimit = GetDescRecordField(GetDescription(), DESC_FIELD_INK_LIMIT);
    return ok;
}

void CPrinterProfile::ClearProfile() {
    None();
    m_mediaInkLimit = 0;
}
