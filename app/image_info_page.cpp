/*
 * Shows a job's sheet figures and lists its image names.
 */
#include "app/image_info_page.h"

#include "app/info_fields.h"
#include "dialogs/list_extent.h"
#include "platform/ui/combo_box.h"
#include "resources/qvui7/info_ids.h"

CImageInfoPage::CImageInfoPage(int sheets, int width, int length, int images, std::vector<CString> names,
                               const CUnitTable& units)
    : CPropertyPage(IDD_IMAGE_INFO_PAGE), m_sheets(sheets), m_width(width), m_length(length), m_images(images),
      m_names(std::move(names)), m_units(units) {
    // Clears the flag that would enable the sheet's Help button for this page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CImageInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ImageInfoFields(m_sheets, m_width, m_length, m_images, m_units).ApplyTo(*this);
    if (auto* list = GetDlgItemAs<CListBox>(IDC_INFO_LIST)) {
        for (const CString& name : m_names) list->AddString(name.c_str());
        // Done after the names are added, because a list box does not widen its scroll range for
        // long strings by itself.
        AutoSetHorizontalExtent(*list);
    }
    return TRUE;
}
