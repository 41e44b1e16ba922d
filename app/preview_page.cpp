/*
 * Shows an image's data as text and its picture in a label. The picture is drawn into an
 * off-screen image of the fitted size, which then becomes the label's pixmap. This happens when
 * the page opens and again at each size change, always from the source picture, so repeated
 * resizing does not blur it.
 */
#include "app/preview_page.h"

#include "app/info_fields.h"
#include "platform/ui/dc.h"
#include "resources/qvui7/info_ids.h"

#include <QLabel>
#include <QPixmap>

CPreviewPage::CPreviewPage(CSize pixels, const CString& description, const IPreviewPicture* picture)
    : CPropertyPage(IDD_PREVIEW_INFO), m_pixels(pixels), m_description(description), m_picture(picture) {
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPreviewPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    PreviewFields(m_pixels, m_description, m_picture != nullptr).ApplyTo(*this);
    UpdatePicture();
    return TRUE;
}

void CPreviewPage::OnSize(UINT nType, int cx, int cy) {
    CPropertyPage::OnSize(nType, cx, cy);
    UpdatePicture();
}

void CPreviewPage::UpdatePicture() {
    auto* area = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_INFO_VALUE4));
    // Also covers a size change that arrives before the label exists.
    if (!m_picture || !area) return;
    // Cleared before the size check, so that an area too small for a picture shows none and the
    // drawn size stays (0, 0).
    area->clear();
    m_drawn = CSize(0, 0);
    const QRect inside = area->contentsRect();
    const CSize size = FitSnapshot(m_picture->GetRawSize(), CSize(inside.width(), inside.height()));
    if (size.cx <= 0 || size.cy <= 0) return;
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachImage(&image);
    m_picture->Draw(&dc, CRect(0, 0, size.cx, size.cy));
    // The image is detached before it is converted, so the DC no longer refers to it.
    dc.AttachImage(nullptr);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setPixmap(QPixmap::fromImage(image));
    m_drawn = size;
}
