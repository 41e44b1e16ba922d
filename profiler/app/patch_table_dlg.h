// CPatchTableDlg: the modal viewer of a measured test chart: a grid control laid out like the chart,
// optionally one colour button per patch in its measured colour on the monitor, and for the selected
// patch its device values, XYZ, Lab and LCh and its colour. Patch index = row × columns + column;
// the grid numbers its cells column by column (cell = column × rows + row).
#pragma once

#include <memory>
#include <vector>

#include "platform/color/lab_xyz16.h"
#include "platform/ui/color_button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid_ctl.h"

class CGridDesc1;
class CMdlColorLink;

class CPatchTableDlg : public CDialog {
public:
    // firstButton: control id of patch button 0 (0: the chart has none); monitorLink may be null and
    // is not owned, nor is desc. Lab absolute comes from the profiler settings.
    CPatchTableDlg(int rows, int columns, UINT gridParam, UINT firstButton, CMdlColorLink* monitorLink,
                   unsigned initialPatch, UINT templateId, CWnd* parent, const CGridDesc1* desc);
    ~CPatchTableDlg() override;

    // Before the dialog runs: the patch's grid values (16-bit entries / 65535.0), kept D50-scaled.
    // An index outside the chart is ignored.
    void SetPatchValue(unsigned index, const double* v);
    // Asks the grid to select the current patch's cell (posted: the grid answers with its
    // notification, which shows the patch).
    void SelectCell();
    void SetButtonColor(unsigned index, COLORREF color);
    void ShowPatchColors();
    void ShowCurrentPatch();

    unsigned GetCurrentPatch() const { return m_current; }
    int GetPatchCount() const { return m_rows * m_columns; }
    CColorButton* GetPatchButton(unsigned index) const;
    const CColorButton& GetCurrentColorButton() const { return m_currentButton; }
    CGridCtl& GetGridCtl() { return m_grid; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct Record {
        int state = 0;  // 0 not set, 3 set
        double xyz[3] = {0, 0, 0};
    };
    // The record relative to white (1.0 = 65535), truncated and clamped to 0..65535.
    static void RelativeXyz(const Record& record, const double* white, WORD* xyz);
    // The monitor colour of a patch relative to the white; black without a monitor link.
    COLORREF MonitorColor(const Record& record);

    UINT m_firstButton;
    int m_rows;
    int m_columns;
    std::vector<std::unique_ptr<CColorButton>> m_buttons;
    std::vector<Record> m_records;
    CGridCtl m_grid;
    unsigned m_current;
    unsigned m_whitePatch;
    double m_white[3] = {96.42, 100.0, 82.49};
    CMdlColorLink* m_monitorLink;
    CLabXYZ16 m_converter;
    CColorButton m_currentButton{0xFFFFFF};
    const CGridDesc1* m_desc;
    int m_labAbsolute = 0;
};
