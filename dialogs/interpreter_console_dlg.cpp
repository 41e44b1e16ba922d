// The interpreter console's window.
#include "dialogs/interpreter_console_dlg.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "platform/ui/button.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/input_service.h"
#include "platform/ui/win_app.h"

namespace {

// Shown or hidden together according to m_watch. The low-space warning is left out, since
// ShowLowSpaceWarning switches it by itself.
const int kFreeSpaceIds[] = {IDC_CONSOLE_RASTER_LABEL, IDC_CONSOLE_RASTER_SPACE, IDC_CONSOLE_TEMP_LABEL,
                             IDC_CONSOLE_TEMP_SPACE};
// The controls below the output that keep their distance to the bottom edge.
const int kMovedIds[] = {IDC_CONSOLE_RASTER_LABEL, IDC_CONSOLE_RASTER_SPACE, IDC_CONSOLE_TEMP_LABEL,
                         IDC_CONSOLE_TEMP_SPACE, IDC_CONSOLE_LOW_SPACE};
// Must equal the length of both kMovedIds and m_bottomMargins, which are walked with one index.
constexpr int kMovedCount = 5;

// Holds back input to every window but the console while it pumps.
class InputGuard : public QObject {
public:
    // A filter on the application object sees events before their targets do. It lasts as long as
    // the guard, which is one PumpMessages call.
    explicit InputGuard(QWidget* console) : m_console(console) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

    // Returning true swallows the event, false lets it through. Types not listed, such as paint
    // and timer events, pass, so the other windows keep redrawing during a run.
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::Close:
            case QEvent::Drop:
                break;
            default:
                return false;
        }
        auto* widget = qobject_cast<QWidget*>(target);
        // Qt hands native input to a window object first and then to the widget in it; the
        // widget's delivery is the one held back.
        if (!widget) return false;
        if (m_console && (widget == m_console || m_console->isAncestorOf(widget))) return false;
        // Swallowing alone is not enough for Close: the window stays open because the event is
        // marked as ignored.
        event->ignore();
        return true;
    }

private:
    // Becomes null if the console is destroyed while events are pumped; input to every widget is
    // then held back.
    QPointer<QWidget> m_console;
};

}  // namespace

CInterpreterConsoleDlg::CInterpreterConsoleDlg(int share, bool freeSpaceWatch)
    : m_presenter(*this, share, freeSpaceWatch), m_watch(freeSpaceWatch) {}

CInterpreterConsoleDlg::~CInterpreterConsoleDlg() = default;

// The gap between the control's right edge and the dialog's: in a dialog 400 wide, a control 60
// wide at x 300 gives 40. A missing control gives 0.
int CInterpreterConsoleDlg::Right(int id) const {
    const QWidget* w = GetDlgItemWidget(id);
    return w ? GetSafeHwnd()->width() - (w->x() + w->width()) : 0;
}

int CInterpreterConsoleDlg::Bottom(int id) const {
    const QWidget* w = GetDlgItemWidget(id);
    return w ? GetSafeHwnd()->height() - (w->y() + w->height()) : 0;
}

BOOL CInterpreterConsoleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QWidget* dialog = GetSafeHwnd();
    if (QWidget* output = GetDlgItemWidget(IDC_CONSOLE_OUTPUT)) {
        QFont font("Courier New");
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setPixelSize(12);
        output->setFont(font);
    }
    // The opening size is also the smallest, so the margins measured next always leave the
    // controls at least their original room.
    dialog->setMinimumSize(dialog->size());
    // All margins are taken from the template's layout, before Relayout moves anything.
    m_buttonMargin = Right(IDCANCEL);
    m_statusMargin = Right(IDC_CONSOLE_STATUS);
    m_barMargin = Right(IDC_CONSOLE_BAR);
    m_outputRightMargin = Right(IDC_CONSOLE_OUTPUT);
    m_outputBottomMargin = Bottom(IDC_CONSOLE_OUTPUT);
    m_freeSpaceBottomMargin = Bottom(IDC_CONSOLE_RASTER_LABEL);
    for (int i = 0; i < kMovedCount; ++i) m_bottomMargins[i] = Bottom(kMovedIds[i]);
    for (int id : kFreeSpaceIds)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(m_watch ? SW_SHOW : SW_HIDE);
    // Set only after the margins are measured: a size message arriving earlier would otherwise lay
    // the controls out with margins of -1.
    m_initialised = true;
    CString format;
    // The control's template text is the format for sizes. It is handed to the presenter before
    // the control is blanked, and before the first free-space check.
    GetDlgItemText(IDC_CONSOLE_RASTER_SPACE, format);
    m_presenter.SetSizeFormat(format);
    SetDlgItemText(IDC_CONSOLE_RASTER_SPACE, "");
    if (CWnd* warning = GetDlgItem(IDC_CONSOLE_LOW_SPACE)) warning->ShowWindow(SW_HIDE);
    if (auto* bar = GetDlgItemAs<CProgressCtrl>(IDC_CONSOLE_BAR)) bar->SetRange32(0, 100);
    Relayout();
    m_presenter.CheckFreeSpace(false);
    return TRUE;
}

void CInterpreterConsoleDlg::OnCancel() { m_presenter.OnCancel(); }

void CInterpreterConsoleDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Relayout();
}

void CInterpreterConsoleDlg::Relayout() {
    if (!m_initialised) return;
    QWidget* dialog = GetSafeHwnd();
    const int width = dialog->width(), height = dialog->height();
    // Keeps a control's distance to the right edge, either by widening it from its fixed left side
    // or by moving it at its fixed width.
    auto keepRight = [&](int id, int margin, bool stretch) {
        if (QWidget* w = GetDlgItemWidget(id)) {
            if (stretch)
                w->resize(std::max(1, width - margin - w->x()), w->height());
            else
                w->move(width - margin - w->width(), w->y());
        }
    };
    keepRight(IDCANCEL, m_buttonMargin, false);
    keepRight(IDC_CONSOLE_STATUS, m_statusMargin, true);
    keepRight(IDC_CONSOLE_BAR, m_barMargin, true);
    keepRight(IDC_CONSOLE_OUTPUT, m_outputRightMargin, true);
    QWidget* output = GetDlgItemWidget(IDC_CONSOLE_OUTPUT);
    // With the free-space rows hidden, the output grows down to where the raster label ended. With
    // a height of 400, that label's margin 30 and the output at y 50, it becomes 320 high.
    const int outputBottom = m_watch ? m_outputBottomMargin : m_freeSpaceBottomMargin;
    // Reads the output's width, so it must follow the keepRight call that stretches it.
    if (output) output->resize(output->width(), std::max(1, height - outputBottom - output->y()));
    if (!m_watch) return;
    // The top follows from the saved bottom gap: height 400, margin 30 and a control 15 high give
    // y 355.
    for (int i = 0; i < kMovedCount; ++i)
        if (QWidget* w = GetDlgItemWidget(kMovedIds[i])) w->move(w->x(), height - m_bottomMargins[i] - w->height());
}

void CInterpreterConsoleDlg::SetText(UINT controlId, const CString& text) { SetDlgItemText(int(controlId), text); }

void CInterpreterConsoleDlg::SetBar(int percent) {
    if (auto* bar = GetDlgItemAs<CProgressCtrl>(IDC_CONSOLE_BAR)) bar->SetPos(percent);
}

void CInterpreterConsoleDlg::AppendOutput(const CString& piece) {
    auto* output = GetDlgItemAs<CEdit>(IDC_CONSOLE_OUTPUT);
    if (!output) return;
    CString text = piece;
    text.Remove('\r');  // the pane ends lines with LF alone
    // Dropping the selection keeps ReplaceSel from overwriting text the operator has marked in the
    // pane.
    output->SetSel(-1, -1);
    output->ReplaceSel(text);
}

void CInterpreterConsoleDlg::ShowLowSpaceWarning(bool show) {
    if (CWnd* warning = GetDlgItem(IDC_CONSOLE_LOW_SPACE)) warning->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CInterpreterConsoleDlg::SetCancelCaption(const CString& caption) {
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->SetWindowText(caption);
}

void CInterpreterConsoleDlg::Beep() { MessageBeep(MB_ICONEXCLAMATION); }

// With wait set, blocks until an event arrives if none is pending; otherwise handles what is there
// and returns. The result tells the caller that the program is quitting.
bool CInterpreterConsoleDlg::PumpMessages(bool wait) {
    InputGuard guard(GetSafeHwnd());
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents
                                         : QEventLoop::AllEvents);
    return AfxIsQuitPending();
}
