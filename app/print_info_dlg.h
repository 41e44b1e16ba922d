// CPrintInfoDlg: the dialog before a print: the output device's settings, the number of copies
// (1 to 100), the driver's job option and, with a cutter, the cut mode. It can run Print Setup,
// show the settings stored with the job and adopt them. On opening, and after Print Setup, it offers
// the printer profile's colour limit when that differs from the print environment's.
#pragma once

#include "app/info_fields.h"
#include "dialogs/static_tip.h"
#include "platform/ui/dialog.h"

class CJobPrintRec;

// The output device as the dialog sees it.
class IPrintInfoDevice {
public:
    virtual ~IPrintInfoDevice() = default;
    virtual CPrintDeviceInfo GetInfo() = 0;
    // The colour limit of the printer profile loaded for that many inks; false when it does not load.
    virtual bool GetProfileColorLimit(int inkCount, int& limit) = 0;
    // Into the device environment's colour limit.
    virtual void SetColorLimit(int limit) = 0;
    // Print Setup of the application; the device may be another afterwards.
    virtual void PrintSetup() = 0;
    // The application adopts the record's settings; false when it has no way to.
    virtual bool CanApplyPrintRecord() = 0;
    virtual void ApplyPrintRecord(CJobPrintRec& record) = 0;
};

class CPrintInfoDlg : public CDialog {
public:
    static constexpr int kMaxCopies = 100;

    // The device is not owned.
    explicit CPrintInfoDlg(IPrintInfoDevice& device, CWnd* pParentWnd = nullptr);

    int m_copies = 1;
    int m_option = 0;
    int m_cutMode = 0;
    bool m_cutModeAvailable[4] = {true, false, false, false};
    CJobPrintRec* m_record = nullptr;
    int m_inkCount = 4;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void AskColorLimitQuestion();
    void FillValues();
    void PlaceOverParent();
    void OnPrintSetup();
    void OnShowStored();
    void OnAdoptStored();

    IPrintInfoDevice& m_device;
    CStaticTip m_tip;
};
