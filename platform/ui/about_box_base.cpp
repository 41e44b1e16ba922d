/*
 * Fills an About box from the application's window icon and its version table. FillVersionTexts
 * reads a control's text as a key and writes the answer back over it, so the template texts must
 * still be in place when it runs.
 */
#include "platform/ui/about_box_base.h"

#include "platform/base/res_format.h"
#include "platform/ui/version_info.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

CAboutBoxBase::CAboutBoxBase(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

BOOL CAboutBoxBase::SetProgramIcon(int controlId, int iconIndex) {
    auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(controlId));
    const QIcon icon = QApplication::windowIcon();
    if (!label || iconIndex != 0 || icon.isNull()) return FALSE;
    // A label with no size yet gets a 32 by 32 icon; a larger one gets at most 48 by 48.
    const QSize size = label->size().isEmpty() ? QSize(32, 32) : label->size();
    label->setPixmap(icon.pixmap(size.boundedTo(QSize(48, 48))));
    return TRUE;
}

BOOL CAboutBoxBase::FillVersionTexts(const int* controlIds, int count) {
    if (!AfxGetVersionTable()) return FALSE;
    for (int i = 0; i < count; ++i) {
        CString name, value;
        GetDlgItemText(controlIds[i], name);
        DWORD error = 0;
        if (!AfxQueryVersionValue((CString(kVersionStringPrefix) + name).c_str(), value, &error))
            value.Format("Error %lu", static_cast<unsigned long>(error));
        SetDlgItemText(controlIds[i], value.c_str());
    }
    CString description;
    // Without a description the caption stays as it is.
    if (AfxQueryVersionValue((CString(kVersionStringPrefix) + "FileDescription").c_str(), description))
        SetWindowText(AfxFormatStrings(GetWindowText(), {description}).c_str());
    return TRUE;
}
