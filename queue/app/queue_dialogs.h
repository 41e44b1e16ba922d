// The queue program's small dialogs: the job properties, the queue properties and About.
#pragma once

#include "platform/ui/dialog.h"

class CQueueJob;

class CJobPropDlg : public CDialog {
public:
    explicit CJobPropDlg(CQueueJob& job, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int m_copies = 1;
    int m_deleteAfter = 0;

private:
    CQueueJob& m_job;
};

// Runs the job properties dialog on a copy of the job; true on OK (copies and bit 0 stored).
bool RunJobProperties(CQueueJob& copy);

class CQueuePropDlg : public CDialog {
public:
    CQueuePropDlg(const CString& name, const CString& port, const CString& spoolDir, bool monitor,
                  CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_deleteJobs = 0;

private:
    CString m_name, m_port, m_spoolDir;
    bool m_monitor;
};

class CQueueAboutDlg : public CDialog {
public:
    explicit CQueueAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};
