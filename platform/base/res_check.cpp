/*
 * Walks the entries of a loaded bundle and runs the parsers on its tool bars and dialog initial
 * data, turning their messages into problem texts. The walk goes on after a problem, so one run
 * reports faults from several resources. Entries of other types are passed over.
 */
#include "platform/base/res_check.h"

#include "platform/base/res_dlg_init.h"
#include "platform/base/res_image.h"
#include "platform/base/res_toolbar.h"

#include <string>

namespace {

CString NameOf(const CResEntry& entry) {
    return entry.name.IsOrdinal() ? CString(std::to_string(entry.name.Ordinal())) : entry.name.Name();
}

// Reports at most one problem per tool bar, because each test needs the result of the one before:
// the parsed bar, then the bitmap, then its size.
void CheckToolBar(const CResFile& file, const CResEntry& entry, std::vector<CString>& problems) {
    CString error;
    CToolBarResource bar;
    if (!ParseToolBarResource(file.Data(entry), bar, &error)) {
        problems.push_back("tool bar " + NameOf(entry) + ": " + error);
        return;
    }
    const CResEntry* bitmap = file.Find(CResId(RT_BITMAP), entry.name);
    CDibInfo info;
    if (!bitmap) {
        problems.push_back("tool bar " + NameOf(entry) + ": no bitmap of the same name");
    } else if (!ReadDibInfo(file.Data(*bitmap), info, &error)) {
        problems.push_back("tool bar " + NameOf(entry) + ": " + error);
    } else if (!CheckToolBarBitmap(bar, info.width, info.height, &error)) {
        problems.push_back("tool bar " + NameOf(entry) + ": " + error);
    }
}

}  // namespace

bool CheckBundleData(const CResFile& file, std::vector<CString>& problems) {
    // The caller's list may already hold problems from other bundles, so only growth during this
    // call counts as failure.
    const size_t before = problems.size();
    for (const CResEntry& entry : file.Entries()) {
        // A type given by name has no number to compare.
        if (!entry.type.IsOrdinal()) continue;
        if (entry.type.Ordinal() == RT_TOOLBAR) {
            CheckToolBar(file, entry, problems);
        } else if (entry.type.Ordinal() == RT_DLGINIT) {
            std::vector<CDlgInitEntry> records;
            CString error;
            if (!ParseDlgInit(file.Data(entry), records, &error))
                problems.push_back("dialog " + NameOf(entry) + ": " + error);
        }
    }
    return problems.size() == before;
}
