// CSettingsSheet: the profiler's settings in four pages: the default monitor and input RGB
// profiles, the measuring instrument, the point density of each profile kind and the profile base
// folder. RunSettingsSheet copies the settings into the pages and, only on OK, stores every value
// again in a fixed order, the base folder last, so that the profiles set in the same pass are found
// in the folders that were in force before; a new base folder takes full effect at the next start.
#pragma once

#include "platform/colorui/profile_info_text.h"
#include "platform/measure/settings_pg_xrite.h"
#include "platform/ui/file_combo_box.h"
#include "platform/ui/property_page.h"
#include "platform/ui/property_sheet.h"

class CProfilerSettings;

class CSettingsPgProfiles : public CPropertyPage {
public:
    explicit CSettingsPgProfiles(CProfilerSettings* settings);

    BOOL OnInitDialog() override;

    CString m_mask;
    CProfileInfoText m_inputRgbInfo;
    CProfileInfoText m_monitorInfo;
    CFileComboBox m_inputRgbList;
    CFileComboBox m_monitorList;
    CString m_monitorName;
    CString m_inputRgbName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CProfilerSettings* m_settings;  // not owned
};

class CSettingsPgPoints : public CPropertyPage {
public:
    CSettingsPgPoints();

    int m_printer = 1, m_monitor = 1, m_scanner = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSettingsPgPaths : public CPropertyPage {
public:
    CSettingsPgPaths();

    // A folder below which the seven profile folders can be made becomes the base; another one is
    // refused without a word.
    void OnBrowse();

    CString m_basePath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The pages, a base of the sheet so that they outlive the sheet's own destruction.
struct CSettingsSheetPages {
    explicit CSettingsSheetPages(CProfilerSettings* settings) : m_profiles(settings) {}

    CSettingsPgPoints m_points;
    CSettingsPgPaths m_paths;
    CSettingsPgProfiles m_profiles;
    CSettingsPgXrite m_xrite;
};

class CSettingsSheet : public CSettingsSheetPages, public CPropertySheet {
public:
    CSettingsSheet(UINT captionId, CWnd* parent, UINT startPage, CProfilerSettings* settings);
};

// The settings command: the sheet's result.
INT_PTR RunSettingsSheet(CProfilerSettings& settings, CWnd* parent);
