/*
 * Builds the controls of a dialog template as children of an existing window and treats them as
 * one block. Create makes the controls, then has the parent run the template's initial data.
 * MoveTo shifts the stored pixel bounds and the controls by the same distance, so that later moves
 * start from the right place. The QPointer entries turn null when Qt deletes a widget, for example
 * with its parent.
 */
#include "platform/ui/child_dlg.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_dialog_template.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/metrics_service.h"

CChildDlg::CChildDlg(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CChildDlg::~CChildDlg() {
    // Virtual dispatch stops at this class here, so an override of DestroyControls in a subclass
    // does not run.
    if (m_hasBlock) DestroyControls();
}

BOOL CChildDlg::Create(int x, int y, CWnd* parent) {
    if (parent) m_parent = parent;
    if (!CreateControls(x, y)) return FALSE;
    // CreateControls has already failed if there is no parent window, so m_parent is set here.
    return m_parent->ExecuteDlgInit(CResId(m_templateId));
}

BOOL CChildDlg::CreateControls(int x, int y) {
    if (!m_parent || !m_parent->GetSafeHwnd()) return FALSE;
    QWidget* parent = m_parent->GetSafeHwnd();
    // The parent's font counts only when one was set on it.
    std::unique_ptr<QFont> parentFont;
    if (parent->testAttribute(Qt::WA_SetFont)) parentFont = std::make_unique<QFont>(parent->font());

    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_DIALOG), CResId(m_templateId));
    CDlgTemplate dialog;
    if (bytes.empty() || !ParseDialogTemplate(bytes, dialog)) return FALSE;
    // The old block goes only after the new template has parsed, so a bad template leaves it
    // standing.
    if (m_hasBlock) DestroyControls();

    m_count = dialog.itemCount;
    const QFont* font = parentFont.get();
    if (dialog.hasFont) {
        m_font = std::make_unique<QFont>(TemplateFont(dialog));
        font = m_font.get();
    }
    m_bounds = CRect(dialog.x, dialog.y, dialog.x + dialog.cx, dialog.y + dialog.cy);
    DialogToPixels(&m_bounds, font);
    // x and y are pixels, so they are added after the conversion from dialog units.
    m_bounds.OffsetRect(x, y);

    CBuildOptions options;
    // Four by eight dialog units span one base unit each way, so converting them yields the base
    // units themselves.
    CRect units(0, 0, 4, 8);
    DialogToPixels(&units, font);
    options.baseUnits = CSize(units.right, units.bottom);
    options.offset = CPoint(x, y);
    options.font = font;
    options.predefinedOnly = true;
    options.showAll = true;
    std::vector<QWidget*> made;
    BuildDialogControls(dialog, parent, options, made);
    m_controls.assign(made.begin(), made.end());
    m_controls.push_back(nullptr);
    m_hasBlock = true;
    return TRUE;
}

BOOL CChildDlg::DestroyControls() {
    if (m_hasBlock) {
        for (QPointer<QWidget>& w : m_controls) delete w.data();
        m_controls.clear();
        m_hasBlock = false;
    }
    return TRUE;
}

void CChildDlg::ShowControls(int nCmdShow) {
    if (!m_hasBlock) return;
    for (QPointer<QWidget>& w : m_controls) {
        if (!w) continue;
        if (nCmdShow == SW_HIDE) w->hide();
        else w->show();
    }
}

BOOL CChildDlg::CenterInParent() {
    CRect client;
    m_parent->GetClientRect(&client);
    // A block larger than the client area starts at 0: width 200 in 300 gives 50, in 100 gives 0.
    int x = std::max(0, (client.Width() - m_bounds.Width()) / 2);
    int y = std::max(0, (client.Height() - m_bounds.Height()) / 2);
    return MoveTo(x, y);
}

BOOL CChildDlg::MoveTo(int x, int y) {
    if (!m_hasBlock) return FALSE;
    CPoint old = m_bounds.TopLeft();
    m_bounds.OffsetRect(x - old.x, y - old.y);
    QWidget* parent = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    // One batch: no repaint until every control has moved.
    if (parent) parent->setUpdatesEnabled(false);
    for (QPointer<QWidget>& w : m_controls) {
        if (!w) continue;
        w->move(w->pos() + QPoint(x - old.x, y - old.y));
        // Moving also shows controls that ShowControls had hidden.
        w->show();
    }
    if (parent) parent->setUpdatesEnabled(true);
    return TRUE;
}

void CChildDlg::DialogToPixels(CRect* rect, const QFont* font) const {
    CSize base = font ? AfxGetMetrics().FontBaseUnits(*font) : AfxGetMetrics().SystemBaseUnits();
    *rect = ::DialogToPixels(*rect, base);
}
