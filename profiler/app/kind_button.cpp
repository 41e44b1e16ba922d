#include "profiler/app/kind_button.h"

#include "platform/base/res_id.h"
#include "platform/ui/cursors.h"
#include "platform/ui/resource_images.h"

#include <QAbstractButton>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace {

// The picture with the mask's black parts left out.
QImage ThroughMask(const QImage& picture, const QImage& mask) {
    if (mask.isNull() || mask.size() != picture.size()) return picture;
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (qGray(mask.pixel(x, y)) < 128) row[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

}  // namespace

BOOL CKindButton::Attach(UINT id, CWnd* parent) {
    if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
    const CString name = GetWindowText();
    m_normal = LoadResBitmap(CResId::FromName(name));
    m_selected = LoadResBitmap(CResId::FromName(name + "S"));
    m_mask = LoadResBitmap(CResId::FromName(name + "M"));
    if (HCURSOR hand = AfxLoadResCursor(CResId(kHandCursorId))) GetSafeHwnd()->setCursor(*hand);
    else GetSafeHwnd()->setCursor(Qt::PointingHandCursor);
    ShowBitmap();
    return HasBitmaps();
}

void CKindButton::SetHighlight(BOOL highlight) {
    m_highlight = highlight;
    ShowBitmap();
    if (auto* push = qobject_cast<QPushButton*>(GetSafeHwnd())) push->setDefault(highlight != FALSE);
    Invalidate(TRUE);
}

void CKindButton::ShowBitmap() {
    auto* button = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (!button || m_normal.isNull()) return;
    const QImage& picture = m_highlight && !m_selected.isNull() ? m_selected : m_normal;
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(ThroughMask(picture, m_mask))));
    button->setIconSize(picture.size());
}
