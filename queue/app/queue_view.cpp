/*
 * Shows the queue in three lists, print, wait and hold, with an online and an offline lamp, and
 * turns mouse and menu actions into document calls. Timer ticks go to the document and come back
 * as OnUpdate, which rebuilds the lists from a fresh copy of the jobs. Rows carry a job id, and 0
 * stands for no job. CDragFilter watches the list viewports and hands a drag to BeginDrag and
 * EndDrag; the lists are not rebuilt meanwhile. Print-thread errors and column changes arrive as
 * posted messages in OnWndMsg.
 */
#include "queue/app/queue_view.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "queue/app/queue_doc.h"
#include "queue/app/queue_ids.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CQueueView, CFormView)

namespace {

constexpr UINT_PTR kViewTimer = 1;
constexpr int kColumnWidths[6] = {120, 120, 80, 80, 80, 120};

// The lamps: grey when dark, green online, red offline.
QIcon LampIcon(QColor color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

QIcon DarkLamp() { return LampIcon(QColor(128, 128, 128)); }
QIcon OnlineLamp() { return LampIcon(QColor(0, 200, 0)); }
QIcon OfflineLamp() { return LampIcon(QColor(220, 0, 0)); }

LONG ItemId(const QTreeWidgetItem* item) { return item ? LONG(item->data(0, Qt::UserRole).toLongLong()) : 0; }

QTreeWidgetItem* FindItem(QTreeWidget* list, LONG id) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (ItemId(list->topLevelItem(i)) == id) return list->topLevelItem(i);
    return nullptr;
}

// The mouse side of dragging jobs from the wait and hold lists, and the print list's column
// tracking.
class CDragFilter : public QObject {
public:
    explicit CDragFilter(CQueueView& view) : QObject(nullptr), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* viewport = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // SourceOf knows only the wait and hold lists, so a press in the print list never
                // starts a drag.
                m_pressSource = SourceOf(viewport);
                m_pressPos = mouse->position().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A drag starts once the pointer has moved far enough, counted as horizontal plus
            // vertical distance. With a start distance of 10, a move from 20,30 to 26,35 counts 6
            // + 5 = 11 and qualifies.
            if (!m_view.IsDragging() && m_pressSource != kNoList && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                QTreeWidget* list = m_view.List(m_pressSource);
                // The row is looked up where the button went down, not where the pointer is now,
                // so a fast move still takes the intended job. The press is then forgotten, so one
                // that began on empty space is not tried again.
                if (QTreeWidgetItem* item = list->itemAt(m_pressPos)) m_view.BeginDrag(m_pressSource, ItemId(item));
                m_pressSource = kNoList;
            }
            if (m_view.IsDragging()) {
                // Qt keeps sending moves to the viewport that was pressed, so the widget under the
                // pointer has to be found by global position. Returning true keeps the list from
                // handling the drag as a selection.
                QWidget* under = QApplication::widgetAt(mouse->globalPosition().toPoint());
                QApplication::changeOverrideCursor(SourceOf(under) == kNoList ? Qt::ForbiddenCursor : Qt::ArrowCursor);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            m_pressSource = kNoList;
            if (m_view.IsDragging()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                QPoint global = mouse->globalPosition().toPoint();
                QWidget* under = QApplication::widgetAt(global);
                m_view.EndDrag(under, global);
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    JobListKind SourceOf(QWidget* viewport) const {
        for (JobListKind kind : {kWaitList, kHoldList})
            if (viewport && m_view.List(kind) && viewport == m_view.List(kind)->viewport()) return kind;
        return kNoList;
    }

    CQueueView& m_view;
    JobListKind m_pressSource = kNoList;
    QPoint m_pressPos;
};

}  // namespace

CQueueView::CQueueView() : CFormView(IDD_QUEUE_FORM) {
    MapCommand(ID_JOB_MOVE_UP, 0, [this] { GetDocument()->MoveJobUp(GetSelectedJob()); });
    MapCommand(ID_JOB_MOVE_DOWN, 0, [this] { GetDocument()->MoveJobDown(GetSelectedJob()); });
    MapCommand(ID_JOB_REPRINT, 0, [this] { GetDocument()->ReprintJob(GetSelectedJob(), 0); });
    MapCommand(ID_JOB_DELETE, 0, [this] { GetDocument()->DeleteJob(GetSelectedJob()); });
    // With no job selected the id is 0, and OnProperties then shows the queue's own properties.
    MapCommand(ID_PROPERTIES, 0, [this] { GetDocument()->OnProperties(GetSelectedJob()); });
    MapCommand(ID_REFRESH, 0, [this] { RefreshLists(); });
    MapCommand(IDC_ONLINE_LAMP, 0, [this] {
        if (CQueuePrinter* printer = GetDocument()->GetPrinter()) printer->GoOnline();
    });
    MapCommand(IDC_OFFLINE_LAMP, 0, [this] {
        if (CQueuePrinter* printer = GetDocument()->GetPrinter()) printer->GoOffline();
    });
    // The qualifier is needed because this class's own OnUpdate, the view refresh, hides the
    // inherited one.
    CCmdTarget::OnUpdate(ID_JOB_MOVE_UP, &CQueueView::OnUpdateMove);
    CCmdTarget::OnUpdate(ID_JOB_MOVE_DOWN, &CQueueView::OnUpdateMove);
    CCmdTarget::OnUpdate(ID_JOB_REPRINT, &CQueueView::OnUpdateReprint);
    CCmdTarget::OnUpdate(ID_JOB_DELETE, &CQueueView::OnUpdateDelete);
    CCmdTarget::OnUpdate(ID_PANE_JOBS, &CQueueView::OnUpdateJobPane);
}

// The filter is created without a Qt parent, so the view has to delete it.
CQueueView::~CQueueView() { delete m_filter; }

CQueueDoc* CQueueView::GetDocument() const { return static_cast<CQueueDoc*>(CFormView::GetDocument()); }

void CQueueView::OnInitialUpdate() {
    // The order must match the JobListKind values: they index m_lists, and ListOf turns an index
    // back into a kind.
    const unsigned listIds[3] = {IDC_PRINT_LIST, IDC_WAIT_LIST, IDC_HOLD_LIST};
    QStringList headings;
    for (unsigned i = 0; i < 6; ++i) {
        CString text;
        AfxLoadString(IDS_COLUMN_FIRST + i, text);
        headings << QString::fromUtf8(text.c_str());
    }
    m_filter = new CDragFilter(*this);
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = qobject_cast<QTreeWidget*>(GetDlgItemWidget(int(listIds[i])));
        if (!m_lists[i]) continue;
        m_lists[i]->setColumnCount(6);
        m_lists[i]->setHeaderLabels(headings);
        m_lists[i]->header()->setSectionsClickable(false);
        m_lists[i]->setContextMenuPolicy(Qt::NoContextMenu);
        for (int c = 0; c < 6; ++c) m_lists[i]->setColumnWidth(c, kColumnWidths[c]);
        // Qt delivers a tree's mouse events to its viewport, so the filter goes there and not on
        // the list itself.
        m_lists[i]->viewport()->installEventFilter(m_filter);
    }
    m_labels = {GetDlgItemWidget(IDC_WAIT_LABEL), GetDlgItemWidget(IDC_HOLD_LABEL)};
    m_lamps = {qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_ONLINE_LAMP)),
               qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_OFFLINE_LAMP))};
    if (QTreeWidget* print = m_lists[kPrintList]) {
        QObject::connect(print->header(), &QHeaderView::sectionPressed, print, [this](int) { SetColumnTracking(true); });
        QObject::connect(print->header(), &QHeaderView::sectionResized, print, [this](int, int, int) {
            if (!(QApplication::mouseButtons() & Qt::LeftButton)) PostMessage(WM_QUEUE_COLUMNS);
        });
    }

    // Layout numbers from the template's places.
    CRect form;
    GetClientRect(&form);
    auto geometryOf = [](QWidget* w) { return w ? w->geometry() : QRect(); };
    QRect print = geometryOf(m_lists[kPrintList]), wait = geometryOf(m_lists[kWaitList]);
    QRect hold = geometryOf(m_lists[kHoldList]), waitLabel = geometryOf(m_labels[0]);
    CSize total = GetTotalSize();
    m_minWidth = int(total.cx);
    m_minHeight = int(total.cy);
    m_sideMargin = hold.left();
    // QRect::bottom() is the last pixel row inside, so 1 is added to get the edge. A hold list at
    // top 200 with height 60 has bottom() 259, and a form height of 270 then leaves a margin of
    // 10.
    m_bottomMargin = m_minHeight - (hold.bottom() + 1);
    m_gap = wait.top() - (print.bottom() + 1);
    m_printHeight = print.height();
    m_labelOffset = wait.top() - waitLabel.top();
    bool monitor = GetDocument()->GetOnlineState() == -1;
    for (int i = 0; i < 2; ++i) {
        if (!m_lamps[i]) continue;
        m_lampRight[i] = m_minWidth - (m_lamps[i]->geometry().right() + 1);
        m_lamps[i]->setFlat(true);
        m_lamps[i]->setIconSize(QSize(12, 12));
        if (monitor) m_lamps[i]->hide();
    }
    // With the lamps hidden, the print list gets a top margin equal to the bottom one. OnSize
    // takes the list's top from its current place, so the move lasts.
    if (monitor && m_lists[kPrintList]) m_lists[kPrintList]->move(print.left(), m_bottomMargin);

    GetDocument()->SetNotifyWindow(this, WM_QUEUE_THREAD_ERROR);
    m_timerId = GetDocument()->StartTimer(this, kViewTimer);
    CFormView::OnInitialUpdate();
    UpdateLamps();
    GetDocument()->UpdateTitle();
}

void CQueueView::OnUpdate(CView*, LPARAM, CObject*) {
    RefreshLists();
    UpdateLamps();
}

void CQueueView::RefreshLists() {
    // Rebuilding would pull rows from under the mouse, so it is skipped during a drag or column
    // tracking; a later tick catches up.
    if (m_tracking || IsDragging() || !GetDocument() || !GetDocument()->GetJobQueue()) return;
    // The jobs are copied out first; a busy state file leaves the lists as they are.
    std::vector<JobLine> lines;
    if (CollectJobLines(*GetDocument()->GetJobQueue(), lines) != kQueueDone) return;
    for (QTreeWidget* list : m_lists) {
        if (!list) continue;
        QTreeWidgetItem* current = list->currentItem();
        // clear() deletes the items, so focus and selection are remembered as job ids. They are
        // kept apart because the focused row need not be the selected one. A job that has left
        // this list is not found again and loses both here.
        LONG focusedId = ItemId(current);
        LONG selectedId = list->selectedItems().isEmpty() ? 0 : ItemId(list->selectedItems().front());
        int scroll = list->verticalScrollBar()->value();
        list->clear();
        for (const JobLine& line : lines)
            if (m_lists[line.list] == list) AddJobItem(list, line);
        if (QTreeWidgetItem* item = focusedId ? FindItem(list, focusedId) : nullptr)
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if (QTreeWidgetItem* item = selectedId ? FindItem(list, selectedId) : nullptr) item->setSelected(true);
        // Set last, since an emptied list has no scroll range to hold the old value.
        list->verticalScrollBar()->setValue(scroll);
    }
}

void CQueueView::AddJobItem(QTreeWidget* list, const JobLine& line) {
    CString state;
    if (line.stateTextId) AfxLoadString(line.stateTextId, state);
    auto* item = new QTreeWidgetItem(list);
    // This order must match the headings loaded from IDS_COLUMN_FIRST on. A zero state id leaves
    // the state cell blank.
    const CString* texts[6] = {&line.title, &state, &line.owner, &line.size, &line.copies, &line.progress};
    for (int c = 0; c < 6; ++c) item->setText(c, QString::fromUtf8(texts[c]->c_str()));
    item->setData(0, Qt::UserRole, qlonglong(line.id));
}

JobListKind CQueueView::ListOf(QWidget* widget) const {
    for (int i = 0; i < 3; ++i)
        if (m_lists[i] && widget && (widget == m_lists[i] || widget == m_lists[i]->viewport() || m_lists[i]->isAncestorOf(widget)))
            return JobListKind(i);
    return kNoList;
}

JobListKind CQueueView::FocusedList() const { return ListOf(QApplication::focusWidget()); }

LONG CQueueView::GetSelectedJob() const {
    // Only the list with the keyboard focus counts, as each list can keep a selection of its own.
    JobListKind focused = FocusedList();
    if (focused == kNoList) return 0;
    QList<QTreeWidgetItem*> selected = m_lists[focused]->selectedItems();
    return selected.isEmpty() ? 0 : ItemId(selected.front());
}

void CQueueView::DropJob(JobListKind source, LONG id, JobListKind target, LONG targetId) {
    switch (DropActionFor(source, target)) {
    case DropAction::hold: GetDocument()->HoldJob(id, targetId); break;
    case DropAction::reprint: GetDocument()->ReprintJob(id, targetId); break;
    case DropAction::move: GetDocument()->MoveJob(id, targetId); break;
    case DropAction::none: break;
    }
}

void CQueueView::BeginDrag(JobListKind source, LONG id) {
    m_dragSource = source;
    m_dragId = id;
    // Pushes one override cursor, which EndDrag pops. Without that match the cursor would stay
    // changed for the whole application.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

void CQueueView::EndDrag(QWidget* under, const QPoint& globalPos) {
    JobListKind source = m_dragSource;
    LONG id = m_dragId;
    // The drag state is cleared before DropJob, because the document refreshes the views at once
    // and RefreshLists does nothing during a drag.
    m_dragSource = kNoList;
    m_dragId = 0;
    QApplication::restoreOverrideCursor();
    JobListKind target = ListOf(under);
    if (target != kWaitList && target != kHoldList) return;
    QTreeWidget* list = m_lists[target];
    // A drop on empty space below the rows finds no item and gives target id 0.
    LONG targetId = ItemId(list->itemAt(list->viewport()->mapFromGlobal(globalPos)));
    DropJob(source, id, target, targetId);
}

void CQueueView::SetColumnTracking(bool on) {
    m_tracking = on;
    if (!on) PostMessage(WM_QUEUE_COLUMNS);
}

void CQueueView::SyncColumnWidths() {
    m_tracking = false;
    if (!m_lists[kPrintList]) return;
    for (JobListKind kind : {kWaitList, kHoldList})
        for (int c = 0; c < 6; ++c) m_lists[kind]->setColumnWidth(c, m_lists[kPrintList]->columnWidth(c));
}

BOOL CQueueView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_QUEUE_THREAD_ERROR) {
        // The window now owns the posted record. Wrapping it at once frees it on every path, even
        // when ShowThreadError rejects it.
        std::unique_ptr<CQueuePrinterError> record(reinterpret_cast<CQueuePrinterError*>(lParam));
        GetDocument()->ShowThreadError(int(wParam), std::move(record));
        if (pResult) *pResult = 0;
        return TRUE;
    }
    if (message == WM_QUEUE_COLUMNS) {
        SyncColumnWidths();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CFormView::OnWndMsg(message, wParam, lParam, pResult);
}

void CQueueView::OnSize(UINT nType, int cx, int cy) {
    // Relies on the numbers measured in OnInitialUpdate; without a positive gap the controls stay
    // where they are.
    if (nType == SIZE_RESTORED && m_gap > 0 && m_lists[kPrintList]) {
        // A window smaller than the template is laid out at the template's size, and scrolling
        // covers the rest.
        int width = std::max(cx, m_minWidth), height = std::max(cy, m_minHeight);
        QTreeWidget* print = m_lists[kPrintList];
        int listWidth = width - 2 * m_sideMargin;
        int printHeight = m_printHeight;
        if (print->horizontalScrollBar()->isVisible()) printHeight += print->horizontalScrollBar()->sizeHint().height();
        int printTop = print->geometry().top();
        print->setGeometry(m_sideMargin, printTop, listWidth, printHeight);
        int waitTop = printTop + printHeight + m_gap;
        // The height left for the two lower lists is split two to one. With waitTop 110, height
        // 400, gap 20 and bottom margin 10, 260 is left: the wait list takes 260 * 2 / 3 = 173 and
        // ends at 283, and the hold list runs from 303 to 390, 87 high.
        int waitBottom = waitTop + (height - m_gap - m_bottomMargin - waitTop) * 2 / 3;
        m_lists[kWaitList]->setGeometry(m_sideMargin, waitTop, listWidth, waitBottom - waitTop);
        int holdTop = waitBottom + m_gap;
        m_lists[kHoldList]->setGeometry(m_sideMargin, holdTop, listWidth, height - m_bottomMargin - holdTop);
        for (int i = 0; i < 2; ++i) {
            if (m_labels[i]) m_labels[i]->move(m_labels[i]->x(), m_lists[i + 1]->y() - m_labelOffset);
            // isHidden() is true only for a lamp hidden on purpose; isVisible() would also be
            // false while the form itself is not yet shown.
            if (m_lamps[i] && !m_lamps[i]->isHidden())
                m_lamps[i]->move(width - m_lampRight[i] - m_lamps[i]->width(), m_lamps[i]->y());
        }
        SetScrollSizes(MM_TEXT, CSize(width, height));
    }
    CFormView::OnSize(nType, cx, cy);
}

void CQueueView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != m_timerId) CFormView::OnTimer(nIDEvent);
    GetDocument()->OnQueueTimer();
}

void CQueueView::OnContextMenu(CWnd*, CPoint pos) {
    QPoint global(int(pos.x), int(pos.y));
    for (QTreeWidget* list : m_lists) {
        // Only a click on a job row opens the menu; empty space in a list gives none.
        if (!list || !list->itemAt(list->viewport()->mapFromGlobal(global))) continue;
        CMenu menu;
        if (!menu.LoadMenu(IDR_JOB_MENU)) return;
        if (CMenu* popup = menu.GetSubMenu(0))
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, int(pos.x), int(pos.y), AfxGetMainWnd());
        return;
    }
}

void CQueueView::OnDestroy() {
    // Taken back first, so the print thread stops posting to a window that is being destroyed.
    GetDocument()->SetNotifyWindow(nullptr, 0);
    if (m_timerId) KillTimer(m_timerId);
    m_timerId = 0;
    for (QTreeWidget* list : m_lists)
        if (list) list->viewport()->removeEventFilter(m_filter);
    CFormView::OnDestroy();
}

void CQueueView::UpdateLamps() {
    int state = GetDocument() ? GetDocument()->GetOnlineState() : -1;
    if (state < 0 || !m_lamps[0] || !m_lamps[1]) return;
    m_lamps[0]->setIcon(state == 1 ? OnlineLamp() : DarkLamp());
    m_lamps[1]->setIcon(state == 1 ? DarkLamp() : OfflineLamp());
}

void CQueueView::OnUpdateMove(CCmdUI* ui) {
    JobListKind focused = FocusedList();
    // Jobs in the print list cannot be reordered from here, so focus there disables the command.
    ui->Enable((focused == kWaitList || focused == kHoldList) && GetSelectedJob() != 0);
}

void CQueueView::OnUpdateReprint(CCmdUI* ui) { ui->Enable(FocusedList() == kHoldList && GetSelectedJob() != 0); }

void CQueueView::OnUpdateDelete(CCmdUI* ui) {
    bool any = false;
    for (QTreeWidget* list : m_lists) any |= list && !list->selectedItems().isEmpty();
    ui->Enable(any);
}

void CQueueView::OnUpdateJobPane(CCmdUI* ui) {
    CString count, text;
    // Counts the wait list's rows as last refreshed, leaving out jobs in the print and hold lists.
    count.Format("%d", m_lists[kWaitList] ? m_lists[kWaitList]->topLevelItemCount() : 0);
    AfxFormatString1(text, IDS_JOB_COUNT, count);
    ui->SetText(text);
}
