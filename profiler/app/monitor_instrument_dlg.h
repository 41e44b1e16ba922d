// CSpectroMonitorDlg and CColortronMonitorDlg: the monitor measuring dialogs of the Gretag Spectrolino
// and the X-Rite Colortron. Each is its instrument's dialog with a CMonitorPatchMeasure as its patch:
// OK runs the sequence, which asks the dialog to measure each patch with the instrument, and the
// dialog ends with OK when every patch was measured, else with Cancel.
#pragma once

#include <memory>

#include "platform/base/res_chain.h"
#include "platform/measure/dlg_serial_probe.h"
#include "platform/measure/dlg_probe_measure.h"
#include "profiler/app/monitor_patch_measure.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/monitor_measure_ids.h"

// The profiler's part, shared by both instruments; Base is the instrument's library dialog.
template <class Base>
class TMonitorInstrumentDlg : public Base {
public:
    template <class... Args>
    TMonitorInstrumentDlg(UINT n, Args&&... args)
        : Base(std::forward<Args>(args)...), m_measure(std::make_unique<CMonitorPatchMeasure>(this, n)) {
        this->OnMessage(WM_MEASURE_PATCH, &TMonitorInstrumentDlg::OnMeasureMessage);
    }

    BOOL OnInitDialog() override {
        if (!CDialog::OnInitDialog()) return FALSE;
        m_measure->Attach();
        return Base::OnInitDialog();
    }
    LRESULT OnMsgFirstAction(WPARAM, LPARAM) override {
        Base::OnMsgFirstAction(0, 0);
        if (CWnd* prompt = this->pCtlPrompt()) prompt->SetWindowText(LoadResString(IDS_MONMEAS_START));
        return 0;
    }
    // Starts measuring.
    void OnOK() override {
        if (CWnd* prompt = this->pCtlPrompt()) prompt->SetWindowText(LoadResString(IDS_MONMEAS_RUNNING));
        if (!m_measure->Run()) return;
        if (m_measure->IsOk()) Base::OnOK();
        else Base::OnCancel();
    }
    void OnCancel() override {
        this->m_bCancel = TRUE;
        m_measure->Cancel();
        Base::OnCancel();
    }
    // One patch with the instrument: 1 and its XYZ, else 0.
    virtual LRESULT MeasureColor(double* xyz, LPARAM) {
        if (!this->LaunchMeasurement()) return 0;
        this->GetXYZ(xyz);
        return 1;
    }

    void GetGammas(double* red, double* green, double* blue) const { m_measure->GetGammas(red, green, blue); }
    const std::vector<double>& GetResults() const { return m_measure->GetResults(); }
    CMonitorPatchMeasure& GetMeasure() { return *m_measure; }

private:
    LRESULT OnMeasureMessage(WPARAM wParam, LPARAM lParam) {
        return MeasureColor(reinterpret_cast<double*>(wParam), lParam);
    }

    std::unique_ptr<CMonitorPatchMeasure> m_measure;
};

class CSpectroMonitorDlg : public TMonitorInstrumentDlg<CDlgGretagSpectrolino> {
public:
    CSpectroMonitorDlg(UINT n, CWnd* parent, const char* port)
        : TMonitorInstrumentDlg(n, "", UINT(IDD_MEASURE_MONITOR), parent, port, 1, 1, 0, 0) {}
};

class CColortronMonitorDlg : public TMonitorInstrumentDlg<CDlgColortronMeasure> {
public:
    CColortronMonitorDlg(UINT n, CWnd* parent, const ComParms* parms)
        : TMonitorInstrumentDlg(n, "", UINT(IDD_MEASURE_MONITOR), parent, parms, 1) {}
};
