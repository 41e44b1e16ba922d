// The media type page of the print environment sheet: the environment's name and description, the
// print medium and mirrored output.
#pragma once

#include "platform/ui/property_page.h"

class CPrintDeviceHandle;
class CPrintEnv;

class CMediaTypePage : public CPropertyPage {
public:
    explicit CMediaTypePage(CPrintDeviceHandle& handle);

    CString m_name;
    CString m_description;
    CString m_mediaType;
    int m_mirror = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnChooseMedia();
    void FillMediaList();
    // The device's environment, a print environment in qvui7 (null otherwise).
    CPrintEnv* Env() const;

    CPrintDeviceHandle& m_handle;
    CString m_nameAtOpening;
};
