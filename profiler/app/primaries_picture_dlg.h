// The primaries dialogs of the monitor and scanner wizards, with test pictures shown through the
// values being edited: the monitor variant converts pictures of the input RGB profile into the RGB of
// a monitor with the edited primaries and gammas; the scanner variant takes pictures as scans in the
// edited colour space and shows them through the monitor profile. Every change stops the pictures'
// conversions, updates the transform and starts them again; values that describe no colour space
// leave the preview as it was. EditMonitorPrimaries and EditScannerPrimaries run them.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/matrix3.h"
#include "profiler/app/primaries_dlg.h"
#include "profiler/app/primaries_picture.h"

class CLogColorSpace;
class CRgbMatrixGammaFunc8;

class CPrimariesPictureDlg : public CPrimariesDlg {
public:
    explicit CPrimariesPictureDlg(CWnd* parent = nullptr);
    ~CPrimariesPictureDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The test picture at path: the transform made when there is none yet, a window opened and its
    // conversion started. FALSE when the transform cannot be made or the picture not loaded.
    BOOL OpenPicture(const char* path);
    size_t GetPictureCount() const { return m_pictures.size(); }
    const CRgbMatrixGammaFunc8* GetTransform() const { return m_transform.get(); }

protected:
    void OnCloseDialog() override;
    void OnValuesChanged() override;
    virtual BOOL CreateTransform() = 0;
    virtual void UpdateTransform() = 0;

    // The values describe a colour space, so the transform follows them.
    bool CanPreview() const;
    void OnOpenPicture();
    void StopAll();
    void StartAll();

    std::unique_ptr<CRgbMatrixGammaFunc8> m_transform;
    std::vector<std::unique_ptr<IPrimariesPicture>> m_pictures;
    CMatrix3 m_combined;
    double m_inputGammas[3] = {1.0, 1.0, 1.0};
    double m_outputGammas[3] = {1.0, 1.0, 1.0};
    CMatrix3 m_profileMatrix;
};

class CMonitorPrimariesDlg : public CPrimariesPictureDlg {
public:
    using CPrimariesPictureDlg::CPrimariesPictureDlg;

protected:
    BOOL CreateTransform() override;
    void UpdateTransform() override;
};

class CScannerPrimariesDlg : public CPrimariesPictureDlg {
public:
    using CPrimariesPictureDlg::CPrimariesPictureDlg;

protected:
    BOOL CreateTransform() override;
    void UpdateTransform() override;
};

// Run the variant over the colour space; on OK the edited values are stored (and the object marked
// valid) and the result is TRUE; otherwise the object is left as it was.
BOOL EditScannerPrimaries(CLogColorSpace& colorSpace, CWnd* parent);
BOOL EditMonitorPrimaries(CLogColorSpace& colorSpace, CWnd* parent);
