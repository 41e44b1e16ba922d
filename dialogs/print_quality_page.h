// The quality page of the print environment sheet: resolution, dither method, ink limit,
// sharpening, density file and printer profile. The ink slots page of the same sheet decides which
// dither methods are offered and how many channels the profile must have.
#pragma once

#include "dialogs/desc_header_text.h"
#include "platform/colorui/profile_info_text.h"
#include "platform/ui/file_combo_box.h"
#include "platform/ui/property_page.h"

#include <vector>

class CInkSlotsPage;
class CPrintDeviceHandle;
class CPrintEnv;

class CPrintQualityPage : public CPropertyPage {
public:
    CPrintQualityPage(CPrintDeviceHandle& handle, CInkSlotsPage* inkSlots, UINT caption = 0);

    int m_ditherIndex = 0;
    int m_colorLimit = 300;
    CString m_resolution;
    int m_sharpen = 0;
    int m_channels = 4;
    CString m_densityName;
    CString m_profileName;
    std::vector<CString> m_ditherNames;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;

private:
    void OnDriverSettings();
    void SelectDitherMethod(const CString& method, const std::vector<CString>& names);
    void FillDitherCombo();
    // A chosen file that does not load fails the exchange with its message.
    void CheckDensity(CDataExchange* pDX);
    void CheckProfile(CDataExchange* pDX);
    CPrintEnv* Env() const;

    CPrintDeviceHandle& m_handle;
    CInkSlotsPage* m_inkSlots;  // not owned; null without an ink slots page
    CFileComboBox m_densityList;
    CDescHeaderText m_densityText;
    CFileComboBox m_profileList;
    CProfileInfoText m_profileText;
};
