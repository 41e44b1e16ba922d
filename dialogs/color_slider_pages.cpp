/*
 * Carries the brightness, contrast and colour balance settings between an image profile and the
 * sliders of two pages. Loading passes the values to SetValues in a fixed order, and storing
 * fetches them by index, so both methods of a page must agree on that order.
 */
#include "dialogs/color_slider_pages.h"

#include "colormgmt/image_profile.h"
#include "platform/image/color_adapt.h"
#include "resources/qvui7/color_adapt_pages_ids.h"

CBrightContrastPage::CBrightContrastPage() : CSliderPage(IDD_ADAPT_BRIGHT_CONTRAST, 2) {}

void CBrightContrastPage::LoadFromProfile(const CImageProfile& profile) {
    int brightness, contrast;
    profile.GetColorAdapt().LookupGetHellKontr(&brightness, &contrast);
    SetValues({brightness, contrast});
}

int CBrightContrastPage::StoreToProfile(CImageProfile& profile) {
    // A failed read returns 0 and leaves the profile as it was.
    if (!ReadBack()) return 0;
    CColorAdapt adapt = profile.GetColorAdapt();
    adapt.LookupSetHellKontr(GetValue(0), GetValue(1));
    profile.SetColorAdapt(adapt);
    return 1;
}

CColorBalancePage::CColorBalancePage() : CSliderPage(IDD_ADAPT_BALANCE, 3) {
    MapCommand(IDC_ADAPT_LINK, BN_CLICKED, [this] { m_link = IsDlgButtonChecked(IDC_ADAPT_LINK) == BST_CHECKED; });
}

BOOL CColorBalancePage::OnInitDialog() {
    // Shows the kept link state; from then on the click handler copies the box into m_link.
    CheckDlgButton(IDC_ADAPT_LINK, m_link ? BST_CHECKED : BST_UNCHECKED);
    return CSliderPage::OnInitDialog();
}

void CColorBalancePage::LoadFromProfile(const CImageProfile& profile) {
    int cyanRed, magentaGreen, yellowBlue;
    profile.GetColorAdapt().LookupGetFarbBalance(&cyanRed, &magentaGreen, &yellowBlue);
    SetValues({cyanRed, magentaGreen, yellowBlue});
}

int CColorBalancePage::StoreToProfile(CImageProfile& profile) {
    if (!ReadBack()) return 0;
    // Changes a copy of the whole adaptation and sets it back, which keeps its other settings.
    CColorAdapt adapt = profile.GetColorAdapt();
    adapt.LookupSetFarbBalance(GetValue(0), GetValue(1), GetValue(2));
    profile.SetColorAdapt(adapt);
    return 1;
}
