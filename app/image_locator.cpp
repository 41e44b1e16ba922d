/*
 * Resolves an image file name by handing a copy of it to one strategy after another until one of
 * them settles the search. A strategy answers with a LOCATE code or with kLookFurther, and just
 * the latter passes the search on. Two stores are shared between searches: the relocation table,
 * keyed by the stored stamp or by a default stamp made from the name, and the list of image
 * folders, filled from the settings when first needed. Answers that the operator accepts feed
 * both, except that a file accepted at its stored path or network name leaves the folder list
 * alone.
 */
#include "app/image_locator.h"

#include "dialogs/error_reports.h"
#include "app/file_query_dlgs.h"
#include "app/file_relocation_table.h"
#include "app/image_browse.h"
#include "app/job_doc_services.h"
#include "app/net_names.h"
#include "colormgmt/app_settings.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/res_format.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/locator_ids.h"

#include <QCursor>
#include <QGuiApplication>

#include <ctime>

namespace {

// A strategy's answer when the file is not where it looked.
constexpr int kLookFurther = 4;

using Strategy = int (*)(CString& name, const CFileStatus* stored);

// Borrowed, not owned: nothing here frees it, so the object must outlive its use or be replaced
// through SetImageLocatorSettings.
CIniFile* g_settings = nullptr;

// An explicitly set file wins, then the settings of the current user, then the global IniFile.
CIniFile& UserSettings() {
    if (g_settings) return *g_settings;
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) return *user;
    return IniFile;
}

// Name and folder are left out on purpose of the comparison, so a moved file whose size and
// modification time are unchanged still counts as the same one.
bool SameFile(const CFileStatus& a, const CFileStatus& b) { return a.m_size == b.m_size && a.m_mtime == b.m_mtime; }

// The arrow over any wait cursor of the caller while a question is up.
class CArrowCursor {
public:
    // An override cursor needs a QGuiApplication. The outcome of the test is kept in m_on so that
    // the destructor pops exactly what was pushed here.
    CArrowCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_on) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~CArrowCursor() {
        if (m_on) QGuiApplication::restoreOverrideCursor();
    }
    CArrowCursor(const CArrowCursor&) = delete;
    CArrowCursor& operator=(const CArrowCursor&) = delete;

private:
    bool m_on;
};

// The question's answer: IDOK, IDCANCEL, 3 or 4; a dialog that cannot be made skips the file.
int Ask(CDialog&& dialog) {
    // The dialog's button codes travel on as strategy results, so an answer of 4 equals
    // kLookFurther and sends the search to the next strategy.
    CArrowCursor arrow;
    const INT_PTR result = dialog.DoModal();
    return result < 0 ? LOCATE_NOT_FOUND : int(result);
}

int StoredPath(CString& name, const CFileStatus* stored) {
    CFileStatus found;
    if (!CFile::GetStatus(name.c_str(), found)) return kLookFurther;
    // With no stamp to compare, the mere existence of the file is enough.
    if (!stored || SameFile(*stored, found)) return LOCATE_FOUND;
    // The table is asked before the operator, so a changed file that was accepted once in this run
    // raises no second question.
    if (FindRelocated(name, stored) == LOCATE_FOUND) return LOCATE_FOUND;
    const int answer = Ask(CFileCompareDlg(*stored, found, AfxGetMainWnd()));
    if (answer != IDOK) return answer;
    AddRelocation(name, stored, found);
    return LOCATE_FOUND;
}

// Works on a copy, so name keeps its network form unless the local file is really found and
// accepted.
int NetworkName(CString& name, const CFileStatus* stored) {
    CString local = name;
    const BOOL converted = TheNet.RemoteToLocalName(local);
    // The state is read before the early return below, so a warning also appears when the
    // conversion itself failed.
    if (TheNet.GetState()) ReportTagFileWarning(6, local.c_str());
    if (!converted) return kLookFurther;
    const int result = StoredPath(local, stored);
    if (result == LOCATE_FOUND) name = local;
    return result;
}

// Needed as a step of its own because StoredPath consults the table only after it has found a file
// at the stored path.
int Relocated(CString& name, const CFileStatus* stored) { return FindRelocated(name, stored); }

void FillImageFolders(std::list<CString>& folders) {
    const CIniFile& settings = UserSettings();
    for (int i = 1;; ++i) {
        const CString folder = settings.GetIndexedEntry(IniImageFolder, i);
        // The first empty entry ends the list: with entries 1, 2 and 4 set, two folders are read.
        if (folder.IsEmpty()) break;
        folders.push_back(folder);
    }
}

int ImageFolders(CString& name, const CFileStatus* stored) {
    std::list<CString>& folders = GetImageFolderList();
    if (folders.empty()) FillImageFolders(folders);
    const CString file = SplitFileName(name.c_str());
    if (file.IsEmpty()) return kLookFurther;
    int result = kLookFurther;
    CString accepted;
    for (const CString& folder : folders) {
        CFileStatus found;
        if (!CFile::GetStatus(BuildFileName(folder.c_str(), file.c_str()).c_str(), found)) continue;
        // Only an equal stamp is taken without a question. When stored is null, a file of the
        // right name in any folder is put to the operator.
        if (stored && SameFile(*stored, found)) {
            name = found.m_szFullName;
            result = LOCATE_FOUND;
            break;
        }
        const int answer = Ask(CFileFoundDlg(found, AfxGetMainWnd()));
        // Goes on to the next folder. After the last one result is still kLookFurther, so AskUser
        // gets its turn.
        if (answer == IDC_LOCATE_LOOK_FURTHER) continue;
        if (answer == IDOK) {
            // Must come before name changes: without a stored stamp the table key is built from
            // the old name, which is what a later search will ask for.
            AddRelocation(name, stored, found);
            name = found.m_szFullName;
            accepted = folder;
            result = LOCATE_FOUND;
        } else {
            result = answer;
        }
        break;
    }
    // The list is reordered only after the loop over it.
    if (!accepted.IsEmpty()) PushImageFolder(accepted);
    return result;
}

// Characters that a file name of another system may hold and a file name here should not.
CString MakeValidFileName(const CString& name) {
    CString valid = name;
    // For example, scan:01?.tif becomes scan_01_.tif. Separators need no entry because the folder
    // was split off before.
    for (const char c : {':', '*', '?', '"', '<', '>', '|'}) valid.Replace(c, '_');
    return valid;
}

int AskUser(CString& name, const CFileStatus* stored) {
    CString path = MakeValidFileName(SplitFileName(name.c_str()));
    CString title;
    AfxFormatString1(title, IDS_LOCATE_TITLE, path.c_str());
    // A stored folder of another system is no place to start from; the last image folder is then.
    CString folder = SplitPathName(name.c_str());
    CFileStatus folderStatus;
    if (!CFile::GetStatus(folder.c_str(), folderStatus) || !(folderStatus.m_attribute & CFile::directory)) folder.Empty();
    BOOL chosen = FALSE;
    {
        CArrowCursor arrow;
        chosen = BrowseImageFile(path, OFN_FILEMUSTEXIST, title.c_str(), folder.IsEmpty() ? nullptr : folder.c_str());
    }
    if (!chosen) return LOCATE_NOT_FOUND;
    CFileStatus found;
    if (!CFile::GetStatus(path.c_str(), found)) return LOCATE_NOT_FOUND;
    PushImageFolder(SplitPathName(found.m_szFullName.c_str()));
    // The old name is still needed here as the key, so name is assigned afterwards.
    AddRelocation(name, stored, found);
    name = found.m_szFullName;
    return LOCATE_FOUND;
}

}  // namespace

void SetImageLocatorSettings(CIniFile* settings) {
    g_settings = settings;
    TheNet.SetSettings(settings);
}

CFileStatus DefaultFileStamp(const CString& name) {
    std::tm local{};
    // Years count from 1900, so 71 means 1971. The month stays 0 for January, and -1 leaves
    // daylight saving for mktime to determine.
    local.tm_year = 71;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    CFileStatus stamp;
    stamp.m_ctime = stamp.m_mtime = stamp.m_atime = time;
    // The name is all that tells two default stamps apart.
    stamp.m_szFullName = name;
    return stamp;
}

void AddRelocation(const CString& name, const CFileStatus* stored, const CFileStatus& found) {
    GetFileRelocationTable().Add(stored ? *stored : DefaultFileStamp(name), found);
}

int FindRelocated(CString& name, const CFileStatus* stored) {
    const auto* entry = GetFileRelocationTable().Find(stored ? *stored : DefaultFileStamp(name));
    if (!entry) return kLookFurther;
    name = entry->newStatus.m_szFullName;
    return LOCATE_FOUND;
}

// Removing first keeps a folder from appearing twice. The argument must not refer to an element of
// the list itself, since remove would destroy it before push_front reads it.
void PushImageFolder(const CString& folder) {
    std::list<CString>& folders = GetImageFolderList();
    folders.remove(folder);
    folders.push_front(folder);
}

std::list<CString>& GetImageFolderList() {
    static std::list<CString> folders;
    return folders;
}

int LocateImageFile(CString& name, const CFileStatus* stored) {
    for (Strategy strategy : {&StoredPath, &NetworkName, &Relocated, &ImageFolders, &AskUser}) {
        // A fresh copy for each strategy keeps a half-made change from reaching the next strategy
        // or the caller.
        CString candidate = name;
        const int result = strategy(candidate, stored);
        if (result == LOCATE_FOUND) {
            name = candidate;
            return LOCATE_FOUND;
        }
        if (result == LOCATE_STOP) return LOCATE_STOP;
        // Any other answer, such as a cancelled question, ends the search for this file instead of
        // leading to another question.
        if (result != kLookFurther) return LOCATE_NOT_FOUND;
    }
    return LOCATE_NOT_FOUND;
}
