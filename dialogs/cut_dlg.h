// CCutDlg: the dialog before a cut (template 149): the cut setting and the cut colour the cut
// environment offers, each editable in the cutter plug-in's own dialog, cutting to a file, extracting
// the paths of PostScript images with the interpreter, and a preview of the first sheet's cut paths.
// OK hands the colour and the extract mode to the cut device and stores the choices in the cut
// environment. The preview hands them to the device only; Cancel gives the device back what it had.
// Without a cut device the cutter's buttons are disabled and OK is refused with a message.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

#include <memory>
#include <vector>

class CCutDevice;
class CCutPath;
class CCutPreviewWnd;
class CDeviceEnv;
class CProgress;
class CSheet;

class CCutDlg : public CDialog {
public:
    // The cut environment, the cut device (may be null) and the job's first sheet (may be null) are not
    // owned. showFileOption 0 hides the cut-to-file check box; its value is still written back.
    CCutDlg(CDeviceEnv* cutEnvironment, CCutDevice* cutDevice, CSheet* firstSheet, CWnd* pParentWnd,
            int showFileOption);
    ~CCutDlg() override;

    CString m_strCutSetting;
    CString m_strCutColor;
    int m_nCutToFile = 0;
    int m_nUseInterpreter = 0;

    CCutPreviewWnd* GetPreview() const { return m_pPreview.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Builds the sheet's cut path for the preview (BuildSheetCutPath); a seam for tests.
    virtual CCutPath* BuildPreviewPath(CSheet& sheet, CProgress* progress, CCutDevice& device);

private:
    void OnEditCutSetting();
    void OnEditCutColor();
    void OnPreview();
    LRESULT OnPreviewClosed(WPARAM wParam, LPARAM lParam);
    // The chosen colour and extract mode to the device.
    void HandToDevice();
    void FillCombo(int id, const std::vector<CString>& items);
    void ClosePreview();

    std::vector<CString> m_cutSettings;
    std::vector<CString> m_cutColors;
    CDeviceEnv* m_pCutEnv;
    CCutDevice* m_pCutDevice;
    CSheet* m_pSheet;
    std::unique_ptr<CCutPreviewWnd> m_pPreview;
    std::unique_ptr<CCutPreviewWnd> m_pClosedPreview;
    int m_nShowFileOption;
    // What the device had before the preview handed it the dialog's choice.
    CString m_strDeviceColor;
    int m_nDeviceExtractMode = 0;
    bool m_bHandedToDevice = false;
};

// Runs the cut dialog; TRUE on OK.
BOOL RunCutDialog(CDeviceEnv* cutEnvironment, CCutDevice* cutDevice, CSheet* firstSheet, CWnd* parent,
                  int showFileOption);
