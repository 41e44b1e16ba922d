// CScaleDlg: the modeless size dialog of the size command: width and height of the current image
// in one unit of the application's table, in pixels or in percent of the cropped image, with the
// proportions kept on request. OK refuses a size that gives no pixels.
#pragma once

#include "dialogs/modeless_dlg.h"
#include "platform/base/cstring.h"

#include <memory>

class CPlacedImg;
class CUnitTable;

class CScaleDlg : public CModelessDlg {
public:
    // A copy of units with the percent and pixel units added.
    CScaleDlg(const CPlacedImg& item, const CUnitTable& units);
    ~CScaleDlg() override;

    // Pixels shown in the dialog's unit: a width, or with vertical a height (through the table's
    // vertical ratio; percent of the cropped height). 0 for a percentage of a cropped size of 0.
    double ToUnit(double pixels, bool vertical) const;
    int64_t FromUnit(double value, bool vertical) const;

    int GetUnit() const { return m_unit; }
    void SetUnit(int unit) { m_unit = unit; }
    int GetPercentUnit() const { return m_percentUnit; }
    int GetPixelUnit() const { return m_pixelUnit; }
    const CUnitTable& GetUnits() const { return *m_units; }
    int GetOutputWidth() const { return m_outputWidth; }
    int GetOutputHeight() const { return m_outputHeight; }
    int GetKeepAspect() const { return m_keepAspect; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int Decimals() const;
    // Keeps the other field in proportion to the one the operator is typing in.
    void OnFieldChanged(bool height);
    void OnUnitChanged();

    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    double m_widthValue = 0;
    double m_heightValue = 0;
    int m_keepAspect = 0;
    int m_updating = 0;
    CString m_name;
    std::unique_ptr<CUnitTable> m_units;
    int m_unit = 0;
    int m_percentUnit = 0;
    int m_pixelUnit = 0;
};
