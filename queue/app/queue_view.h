// CQueueView: the queue window's form: the print, wait and hold lists of the jobs, the two lamps
// that show and switch the online state, the job commands, dragging jobs between the lists and
// the context menu. Its timer drives the document's queue work; the print thread's error records
// reach it as posted messages.
#pragma once

#include "platform/ui/form_view.h"
#include "queue/job_display.h"

#include <QObject>

#include <array>
#include <vector>

class CCmdUI;
class CQueueDoc;
class QTreeWidget;
class QPushButton;
class QWidget;

class CQueueView : public CFormView {
    DECLARE_DYNCREATE(CQueueView)
public:
    CQueueView();
    ~CQueueView() override;

    CQueueDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void RefreshLists();
    // The selected job of the list with the keyboard focus (print, wait, hold); 0 for none.
    LONG GetSelectedJob() const;
    // A job dragged from one list dropped on another list's job (0: the empty area).
    void DropJob(JobListKind source, LONG id, JobListKind target, LONG targetId);

    QTreeWidget* List(JobListKind kind) const { return m_lists[kind]; }
    QPushButton* Lamp(int index) const { return m_lamps[index]; }
    // The drag in progress, for the mouse handling.
    void BeginDrag(JobListKind source, LONG id);
    void EndDrag(QWidget* under, const QPoint& globalPos);
    bool IsDragging() const { return m_dragSource != kNoList; }
    void SetColumnTracking(bool on);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnDestroy() override;

private:
    void AddJobItem(QTreeWidget* list, const JobLine& line);
    JobListKind FocusedList() const;
    JobListKind ListOf(QWidget* widget) const;
    void SyncColumnWidths();
    void OnUpdateMove(CCmdUI* ui);
    void OnUpdateReprint(CCmdUI* ui);
    void OnUpdateDelete(CCmdUI* ui);
    void OnUpdateJobPane(CCmdUI* ui);
    void UpdateLamps();

    std::array<QTreeWidget*, 3> m_lists{};
    std::array<QWidget*, 2> m_labels{};
    std::array<QPushButton*, 2> m_lamps{};
    UINT_PTR m_timerId = 0;
    // Layout numbers from the template, in pixels.
    int m_minWidth = 0, m_minHeight = 0, m_sideMargin = 0, m_bottomMargin = 0, m_gap = 0;
    int m_printHeight = 0, m_labelOffset = 0;
    std::array<int, 2> m_lampRight{};
    JobListKind m_dragSource = kNoList;
    LONG m_dragId = 0;
    bool m_tracking = false;
    QObject* m_filter = nullptr;
};
