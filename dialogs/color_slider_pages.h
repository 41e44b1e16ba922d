// The two slider pages of the colour adaptation sheet: brightness and contrast, and the colour
// balance (cyan-red, magenta-green, yellow-blue), whose check box links the three values.
#pragma once

#include "dialogs/slider_page.h"

class CBrightContrastPage : public CSliderPage {
public:
    CBrightContrastPage();
    void LoadFromProfile(const CImageProfile& profile) override;
    int StoreToProfile(CImageProfile& profile) override;
};

class CColorBalancePage : public CSliderPage {
public:
    CColorBalancePage();
    void LoadFromProfile(const CImageProfile& profile) override;
    int StoreToProfile(CImageProfile& profile) override;

protected:
    BOOL OnInitDialog() override;
};
