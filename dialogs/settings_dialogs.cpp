/*
 * Keeps one program-wide set of callbacks, empty until the first registration; setting it replaces
 * the whole set at once.
 */
#include "dialogs/settings_dialogs.h"

#include <utility>

namespace {

CSettingsDialogs& Dialogs() {
    static CSettingsDialogs dialogs;
    return dialogs;
}

}  // namespace

CSettingsDialogs SetSettingsDialogs(const CSettingsDialogs& dialogs) { return std::exchange(Dialogs(), dialogs); }

const CSettingsDialogs& GetSettingsDialogs() { return Dialogs(); }
