// CPreviewChain: what the tune previews of one image share while the colour adaptation sheet is open:
// the image's file names, the profile the sheet opened with, the edited copy the pages store into,
// and the colour values window with the two sets of transforms (of the starting and of the edited
// profile) that it shows a pixel through.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"

#include <memory>

class CColorTransform;
class CColorValuesDlg;
class CGamutChecker;
class CImageProfile;
class CProfileBase;
class CRgbProfile;

class CPreviewChain : public CObject {
public:
    // The chain keeps two copies of startProfile: one as it is and one to edit.
    CPreviewChain(const char* imagePath, const CImageProfile& startProfile, int notRgb);
    ~CPreviewChain() override;
    CPreviewChain(const CPreviewChain&) = delete;
    CPreviewChain& operator=(const CPreviewChain&) = delete;

    CImageProfile& GetEditedProfile();
    // Not const: the transforms made on it may update it (its block path).
    CImageProfile& GetStartProfile();
    int GetNotRgb() const { return m_notRgb; }

    // The values window (not owned); null when it closes.
    void SetColorValues(CColorValuesDlg* dlg);
    CColorValuesDlg* GetColorValues() const { return m_colorValues; }

    // Only with a values window: its transforms are cleared and both sets made anew for the profiles
    // as they are now. Window thread only.
    void Rebuild();
    // Gives the values window the edited set when adapted is non-zero, else the starting set.
    void SelectTransforms(int adapted);

    const CString& GetImagePath() const { return m_imagePath; }
    const CString& GetImageFileName() const { return m_imageFileName; }

    // The monitor profile of the colour settings and the current printer's profile; either may be
    // null.
    static const CRgbProfile* GetMonitorProfile();
    static const CProfileBase* GetPrinterProfile();

private:
    struct CTransformSet {
        CTransformSet();
        ~CTransformSet();
        void Make(CImageProfile& profile, const CProfileBase* printer);
        void Clear();

        std::unique_ptr<CColorTransform> source, lab, printer;
        std::unique_ptr<CGamutChecker> gamut;
    };

    CString m_imagePath;
    CString m_imageFileName;
    std::unique_ptr<CImageProfile> m_startProfile;
    std::unique_ptr<CImageProfile> m_editedProfile;
    CColorValuesDlg* m_colorValues = nullptr;
    CTransformSet m_start;
    CTransformSet m_edited;
    int m_notRgb;
};
