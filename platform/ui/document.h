// CDocument: the data of one document and the views that show it. It is made new, opened, saved
// (to the same path, or under a new one chosen in the file dialog) and closed; it asks whether to
// save changes through the message service, keeps its modified flag, title and path, and tells its
// views of changes with UpdateAllViews(hint, object). The default open and save read and write the
// document's Serialize through an archive; a save goes to a temporary file renamed over the old
// one, so a failed save leaves the old file as it was.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/list.h"
#include "platform/ui/accelerator_table.h"
#include "platform/ui/cmd_target.h"

#include <vector>

class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The full path; the title becomes its file name; the path goes into the recent-file list.
    virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    virtual void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const { return m_viewList.GetNext(rPosition); }
    std::vector<CView*> GetViews() const;
    // Every view but the sender hears OnUpdate(sender, hint, object).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    virtual void OnChangedViewList();
    // Numbers the frames of the document when it has more than one, and renews their titles.
    virtual void UpdateFrameCounts();

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* lpszPathName);
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(const char* lpszPathName, const CException* e, BOOL bSaving, UINT nIDPDefault);

    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks whether to save the changes (Yes saves, No goes on without, Cancel stops); TRUE to go on.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // A path saves there; an empty one asks for a path (Save As). bReplace makes the document take
    // the new path.
    virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual HACCEL GetDefaultAccelerator() { return nullptr; }

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CList<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    friend class CDocTemplate;
};
