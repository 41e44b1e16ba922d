/*
 * Remembers control ids and copies each control's current text into its Qt tool tip. Create must
 * come first, since without a dialog Update does nothing; ids whose control does not exist are
 * skipped.
 */
#include "dialogs/static_tip.h"

#include "platform/ui/wnd.h"

#include <QWidget>

void CStaticTip::Create(CWnd* dialog, int count) {
    m_dialog = dialog;
    m_ids.clear();
    m_ids.reserve(count > 0 ? size_t(count) : 0);
}

void CStaticTip::AddTool(int controlId) {
    m_ids.push_back(controlId);
    Update();
}

void CStaticTip::Update() {
    if (!m_dialog) return;
    for (int id : m_ids) {
        QWidget* control = m_dialog->GetDlgItemWidget(id);
        if (!control) continue;
        CString text;
        m_dialog->GetDlgItemText(id, text);
        control->setToolTip(QString::fromUtf8(text.c_str()));
    }
}

void CStaticTip::Destroy() {
    m_dialog = nullptr;
    m_ids.clear();
}
