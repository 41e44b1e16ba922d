/*
 * Shows the target's name and the bar while an export runs. The constructor keeps the name, and
 * OnInitDialog writes it into its field once the controls exist, because the shortening depends on
 * the field's width and font.
 */
#include "app/tiff_export_box.h"

#include "platform/ui/common_controls.h"
#include "platform/ui/qt_text.h"
#include "resources/qvui7/tiff_export_ids.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

// The text shortened in its middle to the field's width in the field's font.
CString FitText(const QWidget& field, const CString& text) {
    return FromQString(QFontMetrics(field.font()).elidedText(ToQString(text), Qt::ElideMiddle, field.width()));
}

}  // namespace

CTiffExportBox::CTiffExportBox(const char* name) : m_strName(name ? name : "") {}

BOOL CTiffExportBox::Create(CWnd* parent) { return CAbortBoxDlg::Create(parent, IDD_TIFF_EXPORT); }

BOOL CTiffExportBox::OnInitDialog() {
    BOOL result = CProgressBox::OnInitDialog();
    if (QWidget* field = GetDlgItemWidget(IDC_TIFF_EXPORT_NAME)) SetDlgItemText(IDC_TIFF_EXPORT_NAME, FitText(*field, m_strName));
    // Paints what is pending in the parent now, before the export that follows keeps the thread
    // busy.
    if (CWnd* parent = GetParent()) parent->UpdateWindow();
    return result;
}

CProgressCtrl* CTiffExportBox::pCtlProgressBar() {
    // Looked up on each call; null while the box has no window.
    return IsWindow() ? GetDlgItemAs<CProgressCtrl>(IDC_TIFF_EXPORT_BAR) : nullptr;
}
