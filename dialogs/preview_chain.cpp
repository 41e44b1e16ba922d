// The tune previews' shared chain.
#include "dialogs/preview_chain.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/color_transform.h"
#include "colormgmt/gamut_checker.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/rgb_profile.h"
#include "dialogs/color_values_dlg.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/paths.h"

CPreviewChain::CTransformSet::CTransformSet() = default;
CPreviewChain::CTransformSet::~CTransformSet() { Clear(); }

// Builds the set for one profile after dropping the previous one. Without a printer profile,
// printer and gamut stay null; a gamut checker that cannot be created is dropped too, so users of
// the set must expect null there.
void CPreviewChain::CTransformSet::Make(CImageProfile& profile, const CProfileBase* printerProfile) {
    Clear();
    source = std::make_unique<CColorTransform>(&profile, nullptr, nullptr, 1);
    lab = std::make_unique<CColorTransform>(&profile, nullptr, nullptr, 0);
    // Without a printer profile there are no inks to show: a transform without one gives Lab.
    if (!printerProfile) return;
    printer = std::make_unique<CColorTransform>(&profile, printerProfile, nullptr, 0);
    gamut = std::make_unique<CGamutChecker>();
    if (!gamut->Create(&profile, printerProfile)) gamut.reset();
}

// Also works on an empty set, which the first Make and the destructor depend on.
void CPreviewChain::CTransformSet::Clear() {
    if (gamut) gamut->Release();
    gamut.reset();
    source.reset();
    lab.reset();
    printer.reset();
}

// The file name is split from m_imagePath, so that member must stay declared ahead of
// m_imageFileName. A null path is kept as an empty string.
CPreviewChain::CPreviewChain(const char* imagePath, const CImageProfile& startProfile, int notRgb)
    : m_imagePath(imagePath ? imagePath : ""), m_imageFileName(SplitFileName(m_imagePath.c_str())),
      m_startProfile(std::make_unique<CImageProfile>(startProfile)),
      m_editedProfile(std::make_unique<CImageProfile>(startProfile)), m_notRgb(notRgb) {}

CPreviewChain::~CPreviewChain() {
    // The values window was handed plain pointers into the two sets, so they are withdrawn before
    // the sets are freed.
    if (m_colorValues) m_colorValues->SetTransforms(nullptr, nullptr, nullptr, nullptr);
    m_start.Clear();
    m_edited.Clear();
}

CImageProfile& CPreviewChain::GetEditedProfile() { return *m_editedProfile; }
CImageProfile& CPreviewChain::GetStartProfile() { return *m_startProfile; }

void CPreviewChain::SetColorValues(CColorValuesDlg* dlg) { m_colorValues = dlg; }

// Detaches the window before the old transforms go. It is left without transforms afterwards, so
// SelectTransforms has to follow for it to show values again.
void CPreviewChain::Rebuild() {
    if (!m_colorValues) return;
    m_colorValues->SetTransforms(nullptr, nullptr, nullptr, nullptr);
    const CProfileBase* printer = GetPrinterProfile();
    m_start.Make(*m_startProfile, printer);
    m_edited.Make(*m_editedProfile, printer);
}

// Before the first Rebuild all four pointers are null, whichever set is chosen.
void CPreviewChain::SelectTransforms(int adapted) {
    if (!m_colorValues) return;
    const CTransformSet& set = adapted ? m_edited : m_start;
    m_colorValues->SetTransforms(set.source.get(), set.lab.get(), set.printer.get(), set.gamut.get());
}

const CRgbProfile* CPreviewChain::GetMonitorProfile() { return GetAppSettings().GetMonitorProfile(); }

const CProfileBase* CPreviewChain::GetPrinterProfile() {
    const auto& current = GetSettingsDialogs().currentPrinterProfile;
    // The printer profile comes through a callback; when none is set, the result is null, the same
    // as for no profile.
    return current ? current() : nullptr;
}
