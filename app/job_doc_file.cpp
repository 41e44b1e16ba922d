// Opening and saving job files, and the answers to the questions asked while a job loads.
#include "app/job_doc.h"

#include "app/string_message.h"
#include "dialogs/error_reports.h"
#include "app/job_doc_services.h"
#include "colormgmt/app_settings.h"
#include "engine/abst_img.h"
#include "engine/image_events.h"
#include "engine/job_tag_file.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/job_doc_ids.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

// SendMessage returns only after the window has handled the text, so passing a bare pointer into
// the string is enough. UpdateWindow paints at once, since the loading or saving around this call
// keeps the message loop from running.
void ShowStatus(const CString& text) {
    if (CWnd* main = AfxGetMainWnd()) {
        main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        main->UpdateWindow();
    }
}

void ShowIdleStatus() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

// The user's own settings come first; the program-wide IniFile serves when there is no user
// settings manager.
CIniFile& UserSettings() {
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) return *user;
    return IniFile;
}

// A file that was not found still lets the load go on, just as a found one does. Stop also goes
// on, but quietly; a result outside the three known ones refuses.
CALLBACKRETURN LocatorAnswer(int located) {
    switch (located) {
    case LOCATE_FOUND:
    case LOCATE_NOT_FOUND: return CALLBACK_CONTINUE;
    case LOCATE_STOP: return CALLBACK_CONTINUE_QUIET;
    default: return CALLBACK_REFUSE;
    }
}

CALLBACKRETURN LocateMissingFile(CLocateFileEvent& event) {
    auto locate = GetJobDocServices().locateImageFile;
    if (!locate) return CALLBACK_CONTINUE;
    // The locator gets event.path by reference, so a replacement it writes there reaches the
    // sender of the event. There is no stored stamp to compare with, hence the null.
    return LocatorAnswer(locate(event.path, nullptr));
}

CALLBACKRETURN LocateStoredImage(CFileStatus& stored) {
    auto locate = GetJobDocServices().locateImageFile;
    if (!locate) return CALLBACK_CONTINUE;
    // The locator works on a copy, so a name it altered without finding a file does not get into
    // the stored status.
    CString name = stored.m_szFullName;
    const int located = locate(name, &stored);
    if (located == LOCATE_FOUND) stored.m_szFullName = name;
    return LocatorAnswer(located);
}

CALLBACKRETURN AskGoOn(const CAskEvent& question) {
    // Only a corrected placement is put to the operator; other kinds of question are answered with
    // yes without a dialog.
    if (question.kind != ASK_CORRECTED_PLACEMENT) return CALLBACK_CONTINUE;
    const int answer = ShowStringMessage(IDS_ASK_GO_ON, {question.text}, MB_YESNO | MB_ICONQUESTION);
    return answer == IDYES ? CALLBACK_CONTINUE : CALLBACK_REFUSE;
}

// This does not refuse a load: a missing or changed profile leads to a message and the job goes
// on. Empty names and temporary files have nothing lasting to compare and are passed over.
CALLBACKRETURN CheckProfileFile(CFileStatus& stored) {
    const CString name = stored.m_szFullName;
    if (name.IsEmpty() || CTempFileMgr::Instance().IsTempFileName(name)) return CALLBACK_CONTINUE;
    CFileStatus found;
    // The stored path is tried first, then the profile folders. Either way the status of the real
    // file ends up in found.
    if (!CFile::GetStatus(name, found) && !LocateProfileFile(found, name)) {
        ShowStringMessage(IDS_PROFILE_NOT_FOUND, {SplitFileName(name)});
        return CALLBACK_CONTINUE;
    }
    // Only the path is replaced. Size and time in stored are still those saved with the job, which
    // is what the comparison below needs.
    stored.m_szFullName = found.m_szFullName;
    if (stored.m_size != found.m_size || stored.m_mtime != found.m_mtime)
        ShowStringMessage(IDS_PROFILE_CHANGED, {SplitFileName(name)});
    return CALLBACK_CONTINUE;
}

void ReportMissingFonts(const CFontsEvent& event) {
    const CJobDocServices& services = GetJobDocServices();
    if (!services.missingFonts) return;
    const std::vector<CString> missing = services.missingFonts(event.fonts);
    // Without a registered list dialog the missing fonts go unreported; the load is not affected.
    if (!missing.empty() && services.showItemList) services.showItemList(event.documentName, missing);
}

bool IsDotName(const CString& name) { return name == "." || name == ".."; }

}  // namespace

BOOL LocateProfileFile(CFileStatus& status, const char* path) {
    const CString base = GetAppSettings().GetProfileBasePath();
    // Only the last folder and the file name of the stored path are kept: /old/place/Press/a.icc
    // is looked for as Press/a.icc under the profile base folder.
    const CString folder = SplitFileName(SplitPathName(path));
    const CString name = SplitFileName(path);
    // Names from a job file must not lead out of the profile folders.
    if (base.IsEmpty() || name.IsEmpty() || IsDotName(name) || IsDotName(folder)) return FALSE;
    return CFile::GetStatus(BuildFileName(BuildFileName(base, folder), name), status);
}

// The event number alone decides what data points to, so each case must cast to the type the
// sender passes. The locating handlers write their result into that object, which is how a new
// path gets back to the loader. Null data and unknown events let the load go on.
CALLBACKRETURN CJobDoc::JobLoadCallback(unsigned event, std::intptr_t data) {
    if (!data) return CALLBACK_CONTINUE;
    switch (event) {
    case IMGEVENT_LOCATE_FILE: return LocateMissingFile(*reinterpret_cast<CLocateFileEvent*>(data));
    case IMGEVENT_LOCATE_IMAGE: return LocateStoredImage(*reinterpret_cast<CFileStatus*>(data));
    case IMGEVENT_ASK_GO_ON: return AskGoOn(*reinterpret_cast<const CAskEvent*>(data));
    case IMGEVENT_LOCATE_PROFILE: return CheckProfileFile(*reinterpret_cast<CFileStatus*>(data));
    case IMGEVENT_MISSING_FONTS: ReportMissingFonts(*reinterpret_cast<const CFontsEvent*>(data)); return CALLBACK_CONTINUE;
    default: return CALLBACK_CONTINUE;
    }
}

BOOL CJobDoc::OnOpenDocument(const char* lpszPathName) {
    CWaitCursor wait;
    CString status;
    AfxFormatString1(status, IDS_OPENING_JOB, lpszPathName);
    ShowStatus(status);
    // The old contents go before anything is read, so a failed load cannot leave the previous job
    // showing under the new path.
    DeleteContents();

    int error = 0;
    CFileStatus file;
    // A file of zero bytes opens as an empty job without an error. A file whose status cannot be
    // read is not counted as empty: it goes on to OpenForLoad, so that the failure is reported.
    const bool empty = CFile::GetStatus(lpszPathName, file) && file.m_size == 0;
    if (!empty) {
        CJobTagFile tags;
        tags.SetWarningReporter(&ReportTagFileWarning);
        tags.SetCallBack(&JobLoadCallback);
        // Questions come both from the tag file and from the images read out of it, so both are
        // given the same callback before the load starts.
        CAbstImg::SetImageEventCallback(&JobLoadCallback);
        if (tags.OpenForLoad(lpszPathName, GetJobDocServices().importManager)) {
            if (!m_layout->Load(tags)) error = TAGFILE_ERR_FORMAT;
            tags.Close();
        }
        // A layout that failed to load keeps its format error; otherwise the tag file's own code
        // counts, which also covers a file that could not be opened.
        if (!error) error = tags.Error();
        // The sheet-size check runs once the document is in place, on this document whichever
        // window is active by then.
        if (!error) {
            // CheckLoadedSheetSizes finds its documents by this flag, so it is set before the
            // command is posted. Posting rather than sending lets this method finish first.
            m_sheetSizeCheckPending = TRUE;
            if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_JOB_CHECK_SHEET_SIZE);
        }
    }
    ShowIdleStatus();
    if (error) {
        ReportTagFileError(error, lpszPathName, TRUE);
        // What was read before the error is thrown away, so that no half-loaded job remains.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CJobDoc::OnSaveDocument(const char* lpszPathName) {
    int error = 0;
    {
        // The inner block ends the wait cursor and the tag file before an error dialog can appear;
        // only the error code outlives it.
        CWaitCursor wait;
        // The tag file writes a temporary file beside the job and renames it over the old one at Close.
        CJobTagFile tags(CTagFile::modeAtomic);
        if (tags.OpenForSave(lpszPathName)) {
            // A writer that fails without a code must not let the incomplete file replace the old one.
            if (!m_layout->Save(tags) && !tags.Error()) tags.SetError(TAGFILE_ERR_IO);
            // Close can fail as well, so its result counts as an error even when it sets no code.
            if (!tags.Close() && !tags.Error()) tags.SetError(TAGFILE_ERR_IO);
        }
        error = tags.Error();
    }
    if (error) {
        // The modified flag is left alone on failure, so the document still counts as unsaved.
        ReportTagFileError(error, lpszPathName, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    ShowStatus(LoadResString(IDS_JOB_SAVED));
    return TRUE;
}

BOOL CJobDoc::DoSave(const char* lpszPathName, BOOL bReplace) {
    // A given path needs no file dialog, so the folder handling below applies only when a name has
    // to be asked for.
    if (lpszPathName && *lpszPathName) return CDocument::DoSave(lpszPathName, bReplace);
    char buffer[PATH_MAX];
    // The working directory decides where the dialog starts. It is changed for the dialog alone
    // and put back below, because relative paths elsewhere in the process depend on it.
    const bool haveCwd = ::getcwd(buffer, sizeof buffer) != nullptr;
    const CString lastFolder = UserSettings().GetString(IniQvLastJobFolder);
    // A folder that went away leaves the dialog where it would have started.
    if (!lastFolder.IsEmpty()) (void)!::chdir(lastFolder.c_str());
    const BOOL saved = CDocument::DoSave(lpszPathName, bReplace);
    if (saved) {
        // The chosen path is known only after the save, from the document itself. A cancelled or
        // failed save leaves the remembered folder as it was.
        const CString folder = SplitPathName(GetPathName());
        if (!folder.IsEmpty()) UserSettings().PutString(IniQvLastJobFolder, folder);
    }
    if (haveCwd) (void)!::chdir(buffer);
    return saved;
}
