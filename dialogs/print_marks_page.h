// CPrintMarksPage: the options page of the print marks (crop and cut marks, heading) and the ink control
// strip: lengths in a display unit per group, the marks' switches, and the strip's edits enabled only
// while both the marks and the strip are on.
#pragma once

#include "dialogs/options_page.h"

class CUnitTable;

class CPrintMarksPage : public COptionsPage {
public:
    CPrintMarksPage(const CUnitTable& units, const COptionsValues& values);
    void Store(COptionsValues& values) const override;

    int m_cutMarks = 0;        // 1035
    int m_distance = 0;        // 1031
    int m_cropThickness = 0;   // 1032
    int m_cropLength = 0;      // 1033
    int m_headingHeight = 0;   // 1034
    int m_cropInward = 0;      // 1052
    int m_marksOn = 0;         // 1051
    int m_inkWidth = 0;        // 1037
    int m_inkDistance = 0;     // 1036
    int m_inkOn = 0;           // 1053
    int m_unitMarks = 0, m_unitHeading = 0, m_unitInk = 0;
    int m_editedDistance = 0, m_editedThickness = 0, m_editedLength = 0, m_editedHeading = 0;
    int m_editedCut = 0, m_editedInkWidth = 0, m_editedInkDistance = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void UpdateMarkControls();
    void OnUnitChange(int combo, int& unit);
    void RefreshEditedFlags();

    const CUnitTable& m_units;
};
