// The single-colour measuring dialogs, one per spot instrument: CSpectroMeasureDlg (id 1001),
// CColortronMeasureDlg (id 2000) and CDtp22MeasureDlg (any other id). Each is its instrument's
// library dialog on the measuring template with a CMeasurePanel that shows every sample. Cancel
// withdraws a pending white request first; only a Cancel without one ends the dialog.
#pragma once

#include <memory>
#include <utility>

#include "platform/base/res_chain.h"
#include "platform/measure/com_parms.h"
#include "platform/measure/dlg_dtp22.h"
#include "platform/measure/dlg_probe_measure.h"
#include "platform/measure/dlg_serial_probe.h"
#include "platform/measure/sim_samples.h"
#include "profiler/app/measure_panel.h"
#include "resources/huel7/measure_color_ids.h"

class CCommonSettingsBase;

// The profiler's part, shared by the three instruments; Base is the instrument's library dialog.
template <class Base>
class TMeasureColorDlg : public Base {
public:
    static constexpr int kSpectralValues = 31;

    template <class... Args>
    TMeasureColorDlg(CMdlColorLink* monitorLink, Args&&... args)
        : Base(std::forward<Args>(args)...),
          m_panel(std::make_unique<CMeasurePanel>(this, kSpectralValues, monitorLink)) {
        this->OnClicked(IDC_MC_WHITE, &TMeasureColorDlg::OnWhiteRequest);
        this->OnClicked(IDC_MC_MEASURE, &TMeasureColorDlg::OnMeasure);
        this->MapCommand(IDC_MC_PROFILES, CBN_SELCHANGE, [this] { m_panel->OnReferenceChanged(); });
        this->MapCommand(IDC_MC_XYZ, EN_CHANGE, [this] { OnTypedColor(); });
    }

    BOOL OnInitDialog() override {
        if (!CDialog::OnInitDialog()) return FALSE;
        Base::OnInitDialog();
        m_panel->AttachControls();
        this->UpdateData(FALSE);
        ShowInstrumentPrompt();
        return TRUE;
    }
    void OnCancel() override {
        if (m_panel->CancelWhite()) {
            Base::OnCancel();
            return;
        }
        ShowInstrumentPrompt();
    }

    CMeasurePanel& GetPanel() { return *m_panel; }

protected:
    void DoDataExchange(CDataExchange* pDX) override { m_panel->DoDataExchange(pDX); }

    // The instrument's own prompt again, after the panel's.
    void ShowInstrumentPrompt() {
        if (CWnd* prompt = this->pCtlPrompt()) prompt->SetWindowText(this->GetPromptText());
    }

    std::unique_ptr<CMeasurePanel> m_panel;

private:
    void OnWhiteRequest() {
        if (CWnd* prompt = this->pCtlPrompt()) prompt->SetWindowText(LoadResString(IDS_MC_WHITE_PROMPT));
        m_panel->ExpectWhite();
    }
    // The simulated instrument's button.
    void OnMeasure() { this->TakeSample(CSimSamples::kNextSample); }
    void OnTypedColor() {
        if (!m_panel->OnTypedXyz()) return;
        if (CWnd* prompt = this->pCtlPrompt()) prompt->SetWindowText("");
    }
};

class CSpectroMeasureDlg : public TMeasureColorDlg<CDlgGretagSpectrolino> {
public:
    CSpectroMeasureDlg(const char* title, CMdlColorLink* monitorLink, CWnd* parent, const char* port, int noBeep)
        : TMeasureColorDlg(monitorLink, title, UINT(IDD_MEASURE_COLOR), parent, port, 1, 0, 1, noBeep) {}

    // The library's 36 values from 380 nm; the panel takes percent from 400 nm.
    void OnSampleCompleted() override;
};

class CColortronMeasureDlg : public TMeasureColorDlg<CDlgColortronMeasure> {
public:
    // The instrument takes no no-beep setting.
    CColortronMeasureDlg(const char* title, CMdlColorLink* monitorLink, CWnd* parent, const ComParms* parms, int)
        : TMeasureColorDlg(monitorLink, title, UINT(IDD_MEASURE_COLOR), parent, parms, 0) {}

    // The library's 32 values from 390 nm; the panel takes percent from 400 nm.
    void OnSampleCompleted() override;
};

class CDtp22MeasureDlg : public TMeasureColorDlg<CDlgDtp22> {
public:
    // The instrument takes no no-beep setting.
    CDtp22MeasureDlg(const char* title, CMdlColorLink* monitorLink, CWnd* parent, const char* port, int)
        : TMeasureColorDlg(monitorLink, title, UINT(IDD_MEASURE_COLOR), parent, 1, port, 1) {}

    // 31 values from 400 nm in percent, as the panel takes them.
    void OnSampleCompleted() override;
};

// The dialog of the settings' instrument, run modally over parent with string 33 as its title.
INT_PTR RunMeasureColorDlg(CCommonSettingsBase& settings, CWnd* parent);
