/*
 * Passes each finished sample from an instrument's library dialog to the measuring panel and
 * chooses the dialog by the configured instrument id. The three sample handlers follow the same
 * order: read the controls, fetch XYZ and spectrum, hand both to the panel, then restore the
 * instrument's prompt. They differ in where the panel's 31 values begin in the library's array and
 * in whether these need scaling to percent.
 */
#include "profiler/app/measure_color_dlg.h"

#include "platform/color/common_settings_base.h"
#include "resources/huel7/main_frame_ids.h"

namespace {

constexpr int kGretagId = 1001;
constexpr int kColortronId = 2000;

// The panel's values from the library's fractions: a copy in percent, so that the library's values
// are never scaled (a repeated notification would scale them again).
template <int Count>
void PercentFrom(const double* library, int first, double (&percent)[Count]) {
    // With first = 2 the panel gets library values 2 to 32, and a fraction of 0.85 arrives as 85.
    for (int i = 0; i < Count; ++i) percent[i] = library[first + i] * 100.0;
}

}  // namespace

void CSpectroMeasureDlg::OnSampleCompleted() {
    static_assert(CDlgGretagSpectrolino::kSpectralCount >= 2 + kSpectralValues);
    // This brings the profile selected in the list into the panel, which uses it when
    // SetMeasurement shows the reference colour.
    UpdateData(TRUE);
    double xyz[3], spectrum[kSpectralValues];
    GetXYZ(xyz);
    PercentFrom(GetSpectralValues(), 2, spectrum);
    m_panel->SetMeasurement(xyz, spectrum);
    ShowInstrumentPrompt();
}

void CColortronMeasureDlg::OnSampleCompleted() {
    static_assert(CDlgColortron::kSpectralCount >= 1 + kSpectralValues);
    UpdateData(TRUE);
    double xyz[3], spectrum[kSpectralValues];
    GetXYZ(xyz);
    PercentFrom(GetSpectralValues(), 1, spectrum);
    m_panel->SetMeasurement(xyz, spectrum);
    ShowInstrumentPrompt();
}

void CDtp22MeasureDlg::OnSampleCompleted() {
    static_assert(CDlgDtp22::kSpectralCount == kSpectralValues);
    UpdateData(TRUE);
    double xyz[3], spectrum[kSpectralValues];
    // The spectrum is already in percent and starts at the panel's first wavelength, so it is
    // passed on without a scaled copy.
    GetXYZSample(xyz, spectrum);
    m_panel->SetMeasurement(xyz, spectrum);
    ShowInstrumentPrompt();
}

INT_PTR RunMeasureColorDlg(CCommonSettingsBase& settings, CWnd* parent) {
    const CString title = LoadResString(IDS_HUEL7_MEASURE_TITLE);
    CMdlColorLink* monitor = settings.GetMonitorColorLink();
    const CString port = settings.GetColorimeterPort();
    const int noBeep = settings.GetColorimeterNoBeep();
    switch (settings.GetColorimeterId()) {
    case kGretagId: {
        CSpectroMeasureDlg dlg(title, monitor, parent, port, noBeep);
        return dlg.DoModal();
    }
    case kColortronId: {
        // A port text that does not parse leaves the defaults, which drive no instrument here.
        ComParms parms;
        ScanComDef(port, &parms);
        CColortronMeasureDlg dlg(title, monitor, parent, &parms, noBeep);
        return dlg.DoModal();
    }
    default: {
        CDtp22MeasureDlg dlg(title, monitor, parent, port, noBeep);
        return dlg.DoModal();
    }
    }
}
