// The output port page of the print environment sheet: the port the driver writes to, from the
// printer port list shared with the print queue and the cutting options, and the folder of print
// files for drivers that write files.
#pragma once

#include "platform/ui/property_page.h"

class CDeviceEnv;
class CPrintDeviceHandle;

class COutputPortPage : public CPropertyPage {
public:
    explicit COutputPortPage(CPrintDeviceHandle& handle);

    CString m_port;
    CString m_path;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnAddPort();
    void OnRemovePort();
    void OnBrowsePath();
    // The combo shows the shared list as it is stored now.
    void ReadPortList();
    void ShowPathAtPortPlace();
    CDeviceEnv& Env() const;

    CPrintDeviceHandle& m_handle;
};
