// CProfileChooserDlg: picks the input profile of an image from a profile folder (template 133). For
// an RGB image a preview window beside the dialog (the palette arrangement) shows the image converted through the candidate
// profile to the monitor, rebuilt 750 ms after the last change of the choice.
#pragma once

#include "platform/colorui/profile_info_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_combo_box.h"

#include <memory>

class CAbstImg;
class CColorTransform;
class CImageProfile;
class CLinkRowTransform;
class CProgressDibWnd;

class CProfileChooserDlg : public CDialog {
public:
    // image: not owned. previewFile: the picture the preview shows (the image's snapshot); "" for
    // none.
    CProfileChooserDlg(CAbstImg* image, const char* previewFile, CWnd* parent = nullptr);
    ~CProfileChooserDlg() override;

    // Lists the path's folder (ICC mask 28682) and chooses its file name; a path that names a
    // folder lists it with nothing chosen.
    void SetProfilePath(const char* path);
    // The chosen name in the listed folder; "" when nothing (or the none entry) is chosen.
    CString GetChosenPath() const;
    CFileComboBox& FileList() { return m_fileList; }
    CProgressDibWnd* GetPreview() const { return m_preview.get(); }

    int m_hasEmbedded = 0;
    int m_useEmbedded = 0;

    enum : UINT { kPreviewTimer = 1, kPreviewDelayMs = 750 };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    void OnUseEmbedded();
    void RestartPreviewTimer();
    void UpdatePreview();
    void CreatePreview();
    void ShowPreview(int waitsLeft);
    void StopPreview();

    CFileComboBox m_fileList;
    CProfileInfoText m_description;
    CString m_chosenName;
    CString m_imageName;
    std::unique_ptr<CImageProfile> m_trial;
    std::unique_ptr<CColorTransform> m_transform;
    std::unique_ptr<CLinkRowTransform> m_adapter;
    std::unique_ptr<CProgressDibWnd> m_preview;
    CAbstImg* m_image;
    CString m_previewFile;
    CString m_defaultName;
};
