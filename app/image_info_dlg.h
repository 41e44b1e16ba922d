// CImageInfoDlg: the print settings stored with a job (copies, printer, dither method, density file,
// printer profile, colour limit). OK means "adopt them".
#pragma once

#include "dialogs/static_tip.h"
#include "platform/ui/dialog.h"

class CJobPrintRec;

class CImageInfoDlg : public CDialog {
public:
    // The record is not owned.
    explicit CImageInfoDlg(const CJobPrintRec& record, CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    const CJobPrintRec& m_record;
    CStaticTip m_tip;
};
