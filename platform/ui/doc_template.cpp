/*
 * Makes the document, frame and view for one kind of document from their runtime classes and keeps
 * track of the open documents. OpenDocumentFile is the main path: it gets a document and a frame,
 * fills the document from a path or as a new one, and ends with the first update of the views. The
 * base class walks documents through virtual functions, behind which the derived templates keep a
 * list or a single pointer. LoadTemplate has to run before names and the extension can be looked
 * up.
 */
#include "platform/ui/doc_template.h"

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "resources/common/framework_ids.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource) {}

CDocTemplate::~CDocTemplate() = default;

// Returns a snapshot, so that callers can close or remove documents while they loop over it.
std::vector<CDocument*> CDocTemplate::Documents() const {
    std::vector<CDocument*> docs;
    POSITION pos = GetFirstDocPosition();
    while (pos) docs.push_back(GetNextDoc(pos));
    return docs;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    for (int i = 0; i < int(index); ++i) {
        // Skips one newline per index. In "W\nJob\nNew", docName is 1: the newline at 1 puts start
        // at 2, the next is at 5, and Mid(2, 3) gives "Job". A field that is present but empty
        // still returns TRUE, which is why callers also test for an empty string.
        int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

void CDocTemplate::LoadTemplate() {
    // Strings already present are kept, so repeated calls load nothing again.
    if (m_strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, m_strDocStrings);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // A class that doesn't derive from CDocument gives null here, and the object just made is
    // deleted.
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    // The call is virtual, so a derived template also stores the document, before any frame
    // exists.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // Tells the frame, while it loads, which document and view class to use. It lives on the stack
    // and is gone when this method returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass) return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load deletes itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
    // The first document that refuses stops the round, and those after it are not asked.
    for (CDocument* doc : Documents())
        if (!doc->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    for (CDocument* doc : Documents()) {
        // Closing one document may have closed others; only those still here are closed.
        std::vector<CDocument*> now = Documents();
        if (std::find(now.begin(), now.end(), doc) != now.end()) doc->OnCloseDocument();
    }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    // A relative name is made absolute so that it can equal a stored path; the comparison respects
    // case.
    QString path = QFileInfo(QString::fromUtf8(lpszPathName ? lpszPathName : "")).absoluteFilePath();
    for (CDocument* doc : Documents()) {
        if (!doc->GetPathName().IsEmpty() && QString::fromUtf8(doc->GetPathName().c_str()) == path) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        CString name(lpszPathName ? lpszPathName : "");
        int dot = name.ReverseFind('.');
        int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
        // The dot must come after the last separator: in "/a.b/scan" the dot at 2 lies before the
        // slash at 4, so there is no extension. Mid(dot) keeps the dot because the template string
        // holds ".ext".
        if (dot > slash && EqualsNoCaseAscii(name.Mid(dot).str(), ext.str())) return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::OnIdle() {}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Clears the back pointers of documents that outlive the template. This can't move to the base
    // destructor, where virtual calls no longer reach this class's list.
    for (CDocument* doc : Documents()) RemoveDocument(doc);
}

void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    // A menu that failed to load leaves the pointer null and is tried again at the next call.
    // m_menu owns the menu, and m_hMenuShared only points to it.
    if (!m_hMenuShared) {
        auto menu = std::make_unique<CMenu>();
        if (menu->LoadMenu(CResId(m_nIDResource))) {
            m_menu = std::move(menu);
            m_hMenuShared = m_menu.get();
        }
    }
    if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(CResId(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // A document that isn't in the list is passed over, so removing it twice does no harm.
    if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    // The count is raised only once a new document succeeds, so the first is "Job1" and a failed
    // attempt uses up no number.
    if (GetDocString(name, docName) && !name.IsEmpty()) name += FormatString("%u", m_nUntitledCount + 1);
    else name = LoadResString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(name);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    BOOL autoDelete = doc->m_bAutoDelete;
    // The document must outlive a frame that fails half way.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        // Only without a frame is the document deleted directly; the failures further down destroy
        // the frame, with m_bAutoDelete already restored.
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!bMakeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(lpszPathName)) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Set only after the open succeeded, so that a failed one doesn't give the document this
        // path.
        doc->SetPathName(lpszPathName);
    }
    // Comes last so that the views first update from a document that already has its contents.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // Needed here because the base destructor can't reach m_pOnlyDoc.
    if (m_pOnlyDoc) RemoveDocument(m_pOnlyDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The document pointer serves merely as a non-null mark; GetNextDoc doesn't read through it
    // and sets it to null, which ends the walk after one document.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // Removing some other document must not make the template forget the one it holds.
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = LoadResString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(name);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    bool createdDoc = false, createdFrame = false;
    CWinApp* app = AfxGetApp();
    if (m_pOnlyDoc) {
        doc = m_pOnlyDoc;
        // Asked before anything changes, so a refusal leaves the old document as it was.
        if (!doc->SaveModified()) return nullptr;
        // If the main window is missing or is no CFrameWnd, frame stays null and a new one is made
        // around the old document.
        frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        createdDoc = true;
    }
    if (!frame) {
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // A reused document existed before this call and survives the failure.
            if (createdDoc) delete doc;
            return nullptr;
        }
        createdFrame = true;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!bMakeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            // A reused main frame stays open when the new document fails.
            if (createdFrame) frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        BOOL wasModified = doc->IsModified();
        // The cleared flag works as a probe. If the open fails and it is still clear, the old
        // contents count as untouched and the saved value returns; if it was set meanwhile, the
        // document is reset.
        doc->SetModifiedFlag(FALSE);
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (createdFrame) {
                frame->DestroyWindow();
            } else if (!doc->IsModified()) {
                // The old document is untouched.
                doc->SetModifiedFlag(wasModified);
            } else {
                // The old document was spoiled by the failed open: it starts anew.
                SetDefaultTitle(doc);
                // Null is returned whether or not this succeeds, since the requested file was not
                // opened.
                if (!doc->OnNewDocument()) return nullptr;
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    // Lets the next new or open find this frame and reuse it; a main window already set is not
    // replaced.
    if (createdFrame && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
