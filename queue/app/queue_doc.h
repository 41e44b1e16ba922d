// CQueueDoc: the one queue this program runs, as the document of its single-document template.
// Opening it by name reads the queue's registry key and makes its job queue and, for a local
// queue, its printer; a new document runs the setup instead. It carries the queue commands, the
// periodic queue work (printing and the free-space text) and the display of print-thread errors.
#pragma once

#include "platform/ui/document.h"
#include "queue/job_queue.h"
#include "queue/queue_printer.h"

#include <memory>

class CCmdUI;
class CWnd;
class CPortService;
class CQueueRegistry;
class CIniFile;
struct QueueSetupInfo;

class CQueueDoc : public CDocument {
    DECLARE_DYNCREATE(CQueueDoc)
public:
    CQueueDoc();
    ~CQueueDoc() override;

    void Serialize(CArchive&) override {}
    BOOL IsModified() override { return m_modified; }
    void SetModifiedFlag(BOOL modified = TRUE) override { m_modified = modified; }
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* lpszPathName) override;
    BOOL SaveModified() override;

    void OpenQueue(const CString& name, bool monitor, const CString& spoolDir, const CString& port);
    void UpdateTitle();
    void OnQueueTimer();
    UINT_PTR StartTimer(CWnd* window, UINT_PTR id);
    void SetNotifyWindow(CWnd* window, UINT message);
    void ShowThreadError(int type, std::unique_ptr<CQueuePrinterError> record);
    // 1 online, 0 offline, -1 monitor.
    int GetOnlineState() const;

    void MoveJob(LONG id, LONG beforeId);
    void MoveJobUp(LONG id);
    void MoveJobDown(LONG id);
    void HoldJob(LONG id, LONG beforeId);
    void ReprintJob(LONG id, LONG beforeId);
    void DeleteJob(LONG id);
    void OnProperties(LONG id);

    CJobQueue* GetJobQueue() const { return m_jobQueue.get(); }
    CQueuePrinter* GetPrinter() const { return m_printer.get(); }
    const CString& GetQueueName() const { return m_queueName; }
    const CString& GetStatusText() const { return m_statusText; }
    const CString& GetSpoolDir() const { return m_spoolDir; }

    // The services the document works with; the application sets them before any document opens.
    static void SetServices(CQueueRegistry* registry, CPortService* ports, CIniFile* settings);
    // What the setup wizard's Finish does: removes the queue (FALSE: the program ends), or sets it
    // up and opens it; the outcome is shown.
    BOOL FinishSetup(const QueueSetupInfo& info);

private:
    void OnOffline();
    void OnUpdateOffline(CCmdUI* ui);
    void OnUpdateFreePane(CCmdUI* ui);
    void Changed() { UpdateAllViews(nullptr); }

    CString m_queueName;
    CString m_statusText;
    CString m_spoolDir;
    std::unique_ptr<CJobQueue> m_jobQueue;
    std::unique_ptr<IQueuePrinterNotify> m_notify;
    std::unique_ptr<CQueuePrinter> m_printer;
    bool m_modified = false;
    int m_timerGuard = 0;
};
