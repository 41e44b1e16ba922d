/*
 * Takes a document through being created, opened, saved and closed, and keeps it and its views
 * pointing at each other. A save passes from DoFileSave, which decides whether the current path
 * will do, to DoSave, which settles the name, and on to OnSaveDocument, which writes it;
 * SetPathName then adopts the name. The view list also governs lifetime: while m_bAutoDelete is
 * set, removing the last view closes the document and deletes it. Failures while reading or
 * writing are turned into a prompt by ReportSaveLoadException.
 */
#include "platform/ui/document.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "resources/common/framework_ids.h"

#include <QFileInfo>

#include <set>

#include <unistd.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// A prompt made from a framework string: the text as formatted, and the string it came from.
int AskFormatted(unsigned stringId, const CString& text, unsigned type) {
    CMessageRequest request;
    request.text = text;
    request.stringId = stringId;
    request.type = type;
    request.helpId = stringId;
    return ShowMessage(request);
}

}  // namespace

CDocument::CDocument() {
    MapCommand(ID_FILE_CLOSE, CN_COMMAND, [this] { OnFileClose(); });
    MapCommand(ID_FILE_SAVE, CN_COMMAND, [this] { OnFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, CN_COMMAND, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument() {
    // Views still attached let go of the document rather than point at it.
    for (CView* view : GetViews()) view->m_pDocument = nullptr;
    // Emptied directly, not through RemoveView: that would reach OnChangedViewList, which could
    // close and delete a document already being destroyed.
    m_viewList.RemoveAll();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU) {
    QString path = QString::fromUtf8(lpszPathName ? lpszPathName : "");
    // A relative path is resolved now, so a later change of the working directory does not make
    // the document point at another file.
    QString full = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    m_strPathName = CString(full.toUtf8().toStdString());
    m_bEmbedded = FALSE;
    CString name = SplitFileName(m_strPathName);
    // A path without a file name part leaves the title as it was.
    if (!name.IsEmpty()) SetTitle(name);
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

// A null view, or one already in the list, is ignored, so a view is listed once and is notified
// once per update.
void CDocument::AddView(CView* pView) {
    if (!pView || m_viewList.Find(pView)) return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (!pos) return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    // May delete this document when the last view has gone, so nothing here or in a caller may use
    // the document afterwards unless m_bAutoDelete is off.
    OnChangedViewList();
}

// Returns a copy, so callers can loop over it while views are attached or detached.
std::vector<CView*> CDocument::GetViews() const {
    std::vector<CView*> views;
    for (CView* view : m_viewList) views.push_back(view);
    return views;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // An OnUpdate may remove other views; looking each one up again skips those that have left the
    // list since the copy was made.
    for (CView* view : GetViews())
        if (view != pSender && m_viewList.Find(view)) view->OnUpdate(pSender, lHint, pHint);
}

void CDocument::OnChangedViewList() {
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// Frames count once, in the order their first view appears. Views in frames A, A and B number A as
// 1 and B as 2; once B is gone, A gets -1.
void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (CView* view : GetViews()) {
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    int number = 1;
    for (CFrameWnd* frame : frames) frame->m_nWindow = frames.size() > 1 ? number++ : -1;
    // A second loop, so that all numbers are settled before the first title is redrawn.
    for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
    CFile file;
    CFileException error;
    // Opening comes before DeleteContents, so a file that cannot be opened leaves the present
    // contents alone.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ReportSaveLoadException(lpszPathName, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    // Set during the load and cleared only at the end; a load that fails returns with it still
    // set.
    SetModifiedFlag(TRUE);
    try {
        CWaitCursor wait;
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        archive.m_pDocument = this;
        // A file of zero length skips Serialize and opens as an empty document.
        if (file.GetLength() != 0) Serialize(archive);
        archive.Close();
        file.Close();
    } catch (const CException& e) {
        file.Abort();
        // Serialize may have stopped halfway, so whatever it had read is dropped.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName) {
    CSaveFile file;
    CFileException error;
    if (!file.Create(lpszPathName, &error)) {
        ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CWaitCursor wait;
        CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
        // The archive is closed first so that its buffered data is in the file before the commit.
        // An exception from either ends in the Abort below, with the modified flag untouched.
        file.Commit();
    } catch (const CException& e) {
        file.Abort();
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Chooses the prompt from the cause of the exception. nIDPDefault stands for causes not listed,
// for other exception types and for a null e, as both casts then give null.
void CDocument::ReportSaveLoadException(const char* lpszPathName, const CException* e, BOOL bSaving, UINT nIDPDefault) {
    UINT prompt = nIDPDefault;
    if (auto* fe = dynamic_cast<const CFileException*>(e)) {
        switch (fe->m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath: prompt = AFX_IDP_FAILED_INVALID_PATH; break;
        case CFileException::diskFull: prompt = AFX_IDP_FAILED_DISK_FULL; break;
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
        case CFileException::lockViolation:
            prompt = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
            break;
        case CFileException::badSeek:
        case CFileException::hardIO:
        case CFileException::generic:
            prompt = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
            break;
        case CFileException::endOfFile:
        case CFileException::invalidFile:
            // Running out of data while loading points to a malformed file, but while saving it
            // counts as a write error.
            prompt = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_INVALID_FORMAT;
            break;
        default: break;
        }
    } else if (auto* ae = dynamic_cast<const CArchiveException*>(e)) {
        switch (ae->m_cause) {
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema: prompt = AFX_IDP_FAILED_INVALID_FORMAT; break;
        default: break;
        }
    }
    CString text;
    AfxFormatString1(text, prompt, lpszPathName);
    AskFormatted(prompt, text, MB_ICONEXCLAMATION);
}

// Counts distinct frames, so two views in one splitter-style frame still count as the last frame
// and lead to the question.
BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    std::set<CFrameWnd*> frames;
    for (CView* view : GetViews())
        if (CFrameWnd* frame = view->GetParentFrame()) frames.insert(frame);
    // Another frame still shows the document: nothing to ask yet.
    if (frames.size() > 1) return TRUE;
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty()) name = LoadResString(AFX_IDS_UNTITLED);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AskFormatted(AFX_IDP_ASK_TO_SAVE, prompt, MB_YESNOCANCEL)) {
    case IDCANCEL: return FALSE;
    // The result of the save is the answer: cancelling the file dialog or failing to write returns
    // FALSE and so stops the close.
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// A path that no longer exists is not taken as read-only, because F_OK is tested before W_OK; it
// is written again under the same path.
BOOL CDocument::DoFileSave() {
    // A file that cannot be written now is saved under a name asked for.
    bool readOnly = !m_strPathName.IsEmpty() && ::access(m_strPathName.c_str(), F_OK) == 0 &&
                    ::access(m_strPathName.c_str(), W_OK) != 0;
    if (m_strPathName.IsEmpty() || readOnly) return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        CDocTemplate* tmpl = GetDocTemplate();
        newName = m_strPathName;
        // Only a document without a path gets a name made from its title. The title "Job 5/2" is
        // cut at the space, index 3, to "Job", and the template's extension is added.
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Characters that cannot stand in a file name end the suggestion.
            int bad = newName.FindOneOf(" #%;/\\");
            if (bad >= 0) newName = newName.Left(bad);
            CString ext;
            if (tmpl && tmpl->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) newName += ext;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, tmpl))
            return FALSE;
    }
    CWaitCursor wait;
    // A failed save leaves any file of that name as it was (it is written under a temporary name).
    if (!OnSaveDocument(newName)) return FALSE;
    // With bReplace FALSE the file is a copy, and the document keeps its own path and title.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    BOOL autoDelete = m_bAutoDelete;
    // Destroying frames removes views, and the last removal would re-enter this method through
    // OnChangedViewList and delete the document in mid-loop. The flag is put back once the list is
    // empty.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* view = m_viewList.GetHead();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view whose window could not go is let go of, so that the loop ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // No member may be touched after this.
    if (m_bAutoDelete) delete this;
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
// The null path makes DoSave ask for a name even when the document has one.
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
