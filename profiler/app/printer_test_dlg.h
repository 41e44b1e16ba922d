// CPrinterTestDlg: the printer profile test (template 140). The operator types a Lab colour, its chroma
// and hue, or in grid mode the grid indices of the colour-to-device table, and the dialog shows what
// CPrinterTestModel makes of it. It changes no data.
#pragma once

#include <memory>

#include "platform/ui/color_button.h"
#include "platform/ui/dialog.h"
#include "profiler/app/printer_test_model.h"

class CDataExchange;

class CPrinterTestDlg : public CDialog {
public:
    // model must be valid.
    CPrinterTestDlg(std::unique_ptr<CPrinterTestModel> model, CWnd* parent);
    ~CPrinterTestDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const PrinterTestLab& GetRequested() const { return m_lab; }
    bool IsGridMode() const { return m_gridMode != 0; }
    const CColorButton& GetRequestedButton() const { return m_requestedButton; }
    const CColorButton& GetPrintedButton() const { return m_printedButton; }
    const CColorButton& GetClippedButton() const { return m_clippedButton; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnLightnessChanged() { OnChannelChanged(0); }
    void OnAChanged() { OnChannelChanged(1); }
    void OnBChanged() { OnChannelChanged(2); }
    void OnChannelChanged(int channel);
    void OnChromaChanged();
    void OnHueChanged();
    void OnGridModeClicked();
    void SetRanges(bool grid);
    void UpdateColor(bool writeAb, bool writeCh);
    int ReadEdit(int control) const;
    void SetSpinRange(int control, int lower, int upper);
    void SetSpinPos(int control, int pos);

    std::unique_ptr<CPrinterTestModel> m_model;
    PrinterTestLab m_lab;
    CColorButton m_requestedButton;
    CColorButton m_printedButton;
    CColorButton m_clippedButton;
    double m_volume;
    int m_gridMode = 0;
    int m_editGuard = 0;
    int m_initialised = 0;
};
