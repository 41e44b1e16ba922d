// CMeasurePanel: what the single-colour measuring dialogs show of one colour, measured or typed: XYZ,
// Lab and LCh against a white reference (D50 unless a colour was taken as white), monitor RGB, the
// spectral curve, and how the chosen printer profile reproduces the colour (separation values, proof
// colour, out-of-gamut indicator). A plain object owned by its dialog that works on the dialog's
// controls.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/color/lab_xyz16.h"
#include "platform/ui/color_button.h"
#include "platform/ui/diagramm.h"
#include "platform/ui/file_combo_box.h"
#include "platform/colorui/profile_info_text.h"

class CDataExchange;
class CDialog;
class CMdlColorLink;

class CMeasurePanel {
public:
    static constexpr int kMaxChannels = 7;

    // n spectral values; the monitor link may be null and is not owned. Builds the links of the
    // user's printer profile.
    CMeasurePanel(CDialog* owner, int n, CMdlColorLink* monitorLink);
    ~CMeasurePanel();
    CMeasurePanel(const CMeasurePanel&) = delete;
    CMeasurePanel& operator=(const CMeasurePanel&) = delete;

    // From the dialog's OnInitDialog.
    void AttachControls();
    void DoDataExchange(CDataExchange* pDX);

    // A measured colour (XYZ with Y 100 for a perfect white) and its n spectral values in percent.
    void SetMeasurement(const double xyz[3], const double* spectrum);
    void ShowValues();
    void ShowReference();
    // Rebuilds the separation, proof and gamut links when the chosen profile is not the loaded one.
    void LoadReferenceLinks();

    // The next colour becomes the white reference.
    void ExpectWhite() { m_expectWhite = 1; }
    // With a white request pending: withdraws it, the white goes back to D50, false. Else true.
    bool CancelWhite();
    void OnReferenceChanged();
    // The XYZ edit changed: true when the typed colour became the white reference.
    bool OnTypedXyz();

    void EnableValueControls(bool on);
    void InitDiagram();
    void UpdateDiagram();

    const double* GetWhite() const { return m_white; }
    const double* GetXyz() const { return m_xyz; }
    const BYTE* GetLab8() const { return m_lab8; }
    const std::vector<int>& GetSpectrum() const { return m_spectrum; }
    bool IsExpectingWhite() const { return m_expectWhite != 0; }
    int GetChannelCount() const { return m_channelCount; }
    const CString& GetChosenProfile() const { return m_chosenProfile; }
    const CString& GetLoadedProfile() const { return m_loadedProfile; }
    const CColorButton& GetMeasuredButton() const { return m_measuredButton; }
    const CColorButton& GetReferenceButton() const { return m_referenceButton; }

private:
    // Takes xyz as the white and withdraws the request; refused with a message (white and request
    // stay) when a component is not above 0, since every value is divided by the white.
    bool TakeWhite(const double xyz[3]);
    void ResetWhite();

    CDialog* m_owner;  // not owned
    int m_n;
    std::vector<int> m_spectrum;
    double m_white[3];
    double m_xyz[3] = {0, 0, 0};
    BYTE m_lab8[3] = {0, 128, 128};
    int m_noMeasurement = 0;
    CMdlColorLink* m_monitorLink;  // not owned
    std::unique_ptr<CMdlColorLink> m_separationLink;
    std::unique_ptr<CMdlColorLink> m_proofLink;
    std::unique_ptr<CMdlColorLink> m_gamutLink;
    CLabXYZ16 m_converter;
    std::vector<CDiagPoint> m_points;
    CDiagramm m_diagram;
    CColorButton m_measuredButton;
    CColorButton m_referenceButton;
    int m_expectWhite = 0;
    CProfileInfoText m_description;
    CFileComboBox m_profileList;
    CString m_descriptionText;
    CString m_chosenProfile;
    CString m_loadedProfile;
    int m_editGuard = 0;
    int m_channelCount = 4;
};
