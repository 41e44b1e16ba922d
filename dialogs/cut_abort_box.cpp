/*
 * Fits a text to the width of its control, measured in that control's own font, when the cancel
 * box for cut path building opens; the progress and abort handling comes from the base classes.
 */
#include "dialogs/cut_abort_box.h"

#include "platform/ui/qt_text.h"
#include "resources/qvui7/cut_dlg_ids.h"

#include <QFontMetrics>
#include <QWidget>

// A null text is kept as an empty one.
CCutAbortBox::CCutAbortBox(const char* text) : m_strText(text ? text : "") {}

BOOL CCutAbortBox::Create(CWnd* parent) { return CAbortBoxDlg::Create(parent, IDD_CUT_ABORT); }

BOOL CCutAbortBox::OnInitDialog() {
    const BOOL result = CProgressBox::OnInitDialog();
    if (QWidget* text = GetDlgItemWidget(IDC_CUT_ABORT_TEXT)) {
        // Shortened in the middle, so that both ends of a long name stay readable.
        const QString shown = text->fontMetrics().elidedText(ToQString(m_strText.c_str()), Qt::ElideMiddle, text->width());
        SetDlgItemText(IDC_CUT_ABORT_TEXT, FromQString(shown).c_str());
    }
    if (CWnd* parent = GetParent()) parent->UpdateWindow();
    return result;
}
