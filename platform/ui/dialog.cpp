/*
 * Runs a dialog from its resource template to its end. CreateHost loads and parses the template,
 * builds the controls into a host widget and attaches it; OnInitDialog then fills the controls,
 * and only after that is the window placed and shown. DoModal waits in its own event loop and
 * destroys the window afterwards, while Create returns with the window still up. EndDialog serves
 * both through m_loop, which is set only while DoModal runs. Enter and Esc arrive from the host in
 * OnDialogKey, become commands, and end in OnOK or OnCancel unless a handler takes them first.
 */
#include "platform/ui/dialog.h"

#include "platform/base/res_chain.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(CResId(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const char* lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(CResId(lpszTemplateName)), m_pParentWnd(pParentWnd) {}

// Detaches first, so the widget no longer refers to this object, and leaves the deletion to the
// event loop, since one of the widget's own events may still be on the stack.
CDialog::~CDialog() {
    if (QWidget* w = GetSafeHwnd()) {
        Detach();
        w->deleteLater();
    }
}

BOOL CDialog::BuildFromTemplate(QWidget* widget) {
    m_createError.Empty();
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_DIALOG), m_lpszTemplateName);
    if (bytes.empty()) {
        m_createError = FormatString("dialog template %s not found", m_lpszTemplateName.ToString().c_str());
        return FALSE;
    }
    // The parser writes its reason into m_createError, as the lookup above and the builder below
    // do, so a caller finds it in GetCreateError.
    if (!ParseDialogTemplate(bytes, m_template, &m_createError)) return FALSE;
    QFont font;
    if (m_template.hasFont) {
        font = TemplateFont(m_template);
        widget->setFont(font);
        m_baseUnits = AfxGetMetrics().FontBaseUnits(font);
    } else {
        m_baseUnits = AfxGetMetrics().SystemBaseUnits();
    }
    SetWinStyle(widget, m_template.style);
    if (m_template.title.GetLength()) widget->setWindowTitle(ToQString(m_template.title));
    // The template's size is in dialog units, so the base units must be known by now: at 8 by 16,
    // a 200 by 100 template gives 400 by 200 pixels.
    CRect client = DialogToPixels(CRect(0, 0, m_template.cx, m_template.cy), m_baseUnits);
    widget->resize(client.Width(), client.Height());
    CBuildOptions options;
    options.baseUnits = m_baseUnits;
    std::vector<QWidget*> controls;
    if (!BuildDialogControls(m_template, widget, options, controls, &m_createError)) return FALSE;
    return TRUE;
}

QWidget* CDialog::CreateHost() {
    // The owner is a top-level window, even when the parent is a control inside it; without a
    // usable parent the active window serves, which may be null.
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window()
                                                                  : QApplication::activeWindow();
    auto* host = new CDialogHost(owner, [this](bool escape) { OnDialogKey(escape); });
    if (!BuildFromTemplate(host)) {
        // Nothing is attached yet, so a plain delete also removes the controls already built and
        // leaves this object without a window.
        delete host;
        return nullptr;
    }
    // A dialog with a sizing border can be resized; its code sets the limits it keeps.
    if (!(m_template.style & WS_THICKFRAME)) host->setFixedSize(host->size());
    Attach(host);
    return host;
}

void CDialog::PlaceHost(QWidget* host) const {
    QWidget* owner = host->parentWidget();
    if (m_template.style & DS_CENTER || !owner) {
        const_cast<CDialog*>(this)->CenterWindow();
        return;
    }
    // Only the corner matters here, hence the empty size. The template's position counts from the
    // owner's client area, not from the screen.
    CRect pos = DialogToPixels(CRect(m_template.x, m_template.y, 0, 0), m_baseUnits);
    host->move(owner->mapToGlobal(QPoint(pos.left, pos.top)));
}

void CDialog::FocusFirstTabStop() {
    for (QObject* o : GetSafeHwnd()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Tests isHidden rather than isVisible: the host is not shown yet at this point, so no
        // control would count as visible.
        if (w && IsTemplateControl(w) && (GetWinStyle(w) & WS_TABSTOP) && w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

INT_PTR CDialog::DoModal() {
    QWidget* host = CreateHost();
    if (!host) return -1;
    m_ended = false;
    m_nModalResult = -1;
    host->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Set before OnInitDialog, so that EndDialog called from there takes the modal branch and
    // IsModal already answers true.
    m_loop = &loop;
    if (OnInitDialog()) FocusFirstTabStop();
    // An exit() given before exec() is lost, because exec() starts afresh; without this test a
    // dialog ended in OnInitDialog would stay open.
    if (!m_ended) {
        PlaceHost(host);
        host->show();
        host->activateWindow();
        AfxRunModalScriptLater(*this);
        loop.exec(QEventLoop::DialogExec);
    }
    m_loop = nullptr;
    // A handler may have destroyed the window during the loop, and then nothing is left to do.
    // Otherwise OnDestroy runs while the controls still exist, and PostNcDestroy after they are
    // gone.
    if (GetSafeHwnd() == host) {
        OnDestroy();
        Detach();
        delete host;
        PostNcDestroy();
    }
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    return CreateModeless(CResId(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(const char* lpszTemplateName, CWnd* pParentWnd) {
    return CreateModeless(CResId(lpszTemplateName), pParentWnd);
}

BOOL CDialog::CreateModeless(const CResId& name, CWnd* pParentWnd) {
    m_lpszTemplateName = name;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    QWidget* host = CreateHost();
    if (!host) return FALSE;
    m_ended = false;
    if (OnInitDialog()) FocusFirstTabStop();
    // OnInitDialog ends the dialog and leaves a reason when the initial data is damaged; the
    // creation then fails and the window is removed.
    if (m_ended && !m_createError.IsEmpty()) {
        DestroyWindow();
        return FALSE;
    }
    if (GetSafeHwnd() && (m_template.style & WS_VISIBLE)) {
        PlaceHost(host);
        host->show();
    }
    return TRUE;
}

// A modal window stays attached until DoModal has left its loop and destroys it; a modeless one is
// only hidden and still exists afterwards.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_ended = true;
    if (m_loop) m_loop->exit(nResult);
    else if (GetSafeHwnd()) GetSafeHwnd()->hide();
}

BOOL CDialog::OnInitDialog() {
    // Damaged initial data ends the dialog (-1) with the reason in GetCreateError; a record for a
    // control that is not there does not.
    CString error;
    if (!ExecuteDlgInit(m_lpszTemplateName, &error) && !error.IsEmpty()) {
        m_createError = error;
        EndDialog(-1);
        return FALSE;
    }
    // Comes after the initial data, so that member values meet controls already filled. The TRUE
    // below lets the caller focus the first tab stop; an override that sets the focus itself
    // returns FALSE.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // Input that fails the exchange keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (nCode != BN_CLICKED || (nID != IDOK && nID != IDCANCEL)) return FALSE;
    // With pHandlerInfo the caller only asks whether a handler exists, so nothing may run.
    if (pHandlerInfo) return TRUE;
    if (nID == IDOK) OnOK();
    else OnCancel();
    return TRUE;
}

DWORD CDialog::GetDefID() const {
    if (m_defId) return m_defId;
    if (GetSafeHwnd()) {
        for (QObject* o : GetSafeHwnd()->children())
            if (auto* b = qobject_cast<QPushButton*>(o); b && b->isDefault()) return DWORD(GetCtrlId(b));
    }
    return 0;
}

// Esc sends IDCANCEL even when the dialog has no such control, but a disabled one blocks it. Enter
// clicks a focused push button first, then tries the default id, then IDOK.
void CDialog::OnDialogKey(bool escape) {
    if (!GetSafeHwnd()) return;
    if (escape) {
        QWidget* cancel = GetDlgItemWidget(IDCANCEL);
        if (cancel && !cancel->isEnabled()) return;
        OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return;
    }
    QWidget* focus = GetSafeHwnd()->focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); button && IsTemplateControl(button) && button->isEnabled()) {
        button->click();
        return;
    }
    DWORD id = GetDefID();
    if (!id) id = IDOK;
    QWidget* target = GetDlgItemWidget(int(id));
    if (target && !target->isEnabled()) return;
    OnCommand(MAKEWPARAM(id, BN_CLICKED), LPARAM(target));
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (!pWndCtrl || !pWndCtrl->GetSafeHwnd()) return;
    pWndCtrl->SetFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(pWndCtrl->GetSafeHwnd())) edit->selectAll();
}

namespace {

// The next widget of the dialog's tab chain that takes the focus by Tab.
void MoveFocus(QWidget* dialog, bool next) {
    QWidget* start = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QWidget* w = start;
    // The focus chain is a ring that can also hold widgets outside the dialog. One full round
    // without a match ends the loop and leaves the focus alone.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != dialog && dialog->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            !w->isHidden()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != start);
}

}  // namespace

void CDialog::NextDlgCtrl() const {
    if (GetSafeHwnd()) MoveFocus(GetSafeHwnd(), true);
}

void CDialog::PrevDlgCtrl() const {
    if (GetSafeHwnd()) MoveFocus(GetSafeHwnd(), false);
}

// A group starts at a control with WS_GROUP and ends before the next one. In a group at indexes 2
// to 5 with pWndCtrl at 3, the first step tries 4, or with bPrevious 2 + ((1 + 3) % 4) = 2. Hidden
// and disabled controls are passed over; if no other is left, pWndCtrl itself is returned.
CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtrl, BOOL bPrevious) const {
    if (!GetSafeHwnd() || !pWndCtrl || !pWndCtrl->GetSafeHwnd()) return nullptr;
    QList<QWidget*> controls;
    for (QObject* o : GetSafeHwnd()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && IsTemplateControl(w)) controls.push_back(w);
    qsizetype me = controls.indexOf(pWndCtrl->GetSafeHwnd());
    if (me < 0) return nullptr;
    qsizetype first = me, last = me;
    while (first > 0 && !(GetWinStyle(controls[first]) & WS_GROUP)) --first;
    while (last + 1 < controls.size() && !(GetWinStyle(controls[last + 1]) & WS_GROUP)) ++last;
    qsizetype n = last - first + 1;
    for (qsizetype step = 1; step < n; ++step) {
        qsizetype i = first + ((me - first + (bPrevious ? n - step : step)) % n);
        if (!controls[i]->isHidden() && controls[i]->isEnabled()) return FromHandle(controls[i]);
    }
    return pWndCtrl;
}

BOOL CDialog::MapDialogRect(CRect* rect) const {
    *rect = DialogToPixels(*rect, m_baseUnits);
    return TRUE;
}
