// CPrimariesDlg: edits a device colour space given by the xy chromaticities of three primaries and
// a white, shown in an xy diagram whose points can be dragged, and one gamma per channel on a
// slider (position p is gamma 5^(p / 10000)). It converts between these values and the
// LOGCOLORSPACE record of a profile document (SetColorSpace, GetColorSpace). OK is refused with a
// message while the values describe no colour space, so no NaN reaches a record.
#pragma once

#include "platform/base/win_color_types.h"
#include "platform/ui/dialog.h"
#include "platform/ui/diagramm.h"
#include "platform/ui/gdi_objects.h"
#include "profiler/app/primaries_math.h"

class CPrimariesDlg;

// A point of the diagram: red, green, blue (0 to 2) or the white (3); a drag tells the dialog.
class CPrimaryPoint : public CDiagPoint {
public:
    CPrimaryPoint(CPrimariesDlg* dialog, int index) : m_dialog(dialog), m_index(index) {}
    void OnMoved(int x, int y) override;

private:
    CPrimariesDlg* m_dialog;
    int m_index;
};

class CPrimariesDlg : public CDialog {
public:
    explicit CPrimariesDlg(CWnd* parent = nullptr);
    ~CPrimariesDlg() override;

    // Takes d50 as the D50 flag and white as the saved white, loads the values for that white and
    // makes them the backup; the modified flag is cleared.
    void SetColorSpace(const LOGCOLORSPACE& record, const CIEXYZ& white, int d50);
    // The record and white of the values (D50 when the flag is set); returns the flag. The record is
    // left alone, and the white too, when the values describe no colour space.
    int GetColorSpace(LOGCOLORSPACE* record, CIEXYZ* white) const;

    const CPrimariesValues& GetValues() const { return m_values; }
    int GetD50() const { return m_d50; }
    const CIEXYZ& GetSavedWhite() const { return m_savedWhite; }
    bool IsModified() const { return m_modified != 0; }
    bool IsSameGamma() const { return m_sameGamma != 0; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnOK() override;
    void OnCancel() override;

    // A point was dragged to (x, y) thousandths.
    void OnPointMoved(int index, int x, int y);
    // Passes when nothing was changed, or when the operator agrees to lose the changes.
    BOOL QueryDiscard();

protected:
    virtual void OnCloseDialog() {}
    virtual void OnValuesChanged() { m_modified = 1; }

private:
    void OnChromaticityChanged(int id);
    void OnGammaChanged(int channel);
    void OnD50Clicked();
    void OnReset();
    void SetGammaPosition(int channel, int position);
    void ShowGammaText(int channel);
    void ShowPositions();
    void ShowChromaticities();
    void UpdateDiagram();
    void EnableWhite();
    void ClearModified();
    bool ReadNumber(int id, double* value) const;

    CPrimariesValues m_values;
    int m_sameGamma = 0;
    int m_guard = 0;
    CDiagramm m_diagram{800, 4, DIAGRAMM_CHROMATICITY};
    CPrimaryPoint m_points[4];
    CBitmap m_marker;
    int m_modified = 0;
    int m_backupValid = 1;
    CPrimariesValues m_backup;
    int m_d50 = 1;
    CIEXYZ m_savedWhite = kD50Fixed;
};
