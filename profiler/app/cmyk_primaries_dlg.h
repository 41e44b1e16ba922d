// CCmykPrimariesDlg: the RGB appearance (0..255) of the six chromatic corners of a CMYK process, each
// with a button showing its colour. EditCmykPrimaries runs it over the corner array of a CMYK input
// document, whose values are the complements of the appearance (0 full light, 65535 none).
#pragma once

#include "platform/ui/color_button.h"
#include "platform/ui/dialog.h"

class CColArr;

enum { CMYK_CHROMATIC_CORNERS = 6 };

class CCmykPrimariesDlg : public CDialog {
public:
    explicit CCmykPrimariesDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The button colour of an appearance, through the display gamma table; values outside 0..255
    // are taken at the nearer end.
    virtual COLORREF DisplayColor(int red, int green, int blue) const;

    // Red, green and blue of cyan, magenta, yellow, red, green and blue, in that order.
    int m_values[3 * CMYK_CHROMATIC_CORNERS] = {};
    CColorButton m_buttons[CMYK_CHROMATIC_CORNERS];

protected:
    // Each value is an integer of 0..255; text that does not read keeps the value unreported.
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Recolours a corner's button from the text of its edits as it stands.
    void RecolorCorner(int corner);
};

// The shown value of a stored corner value: 255 - floor(value × 255 / 65535).
int CmykShownValue(WORD value);
// The stored value of a shown one: (255 - shown) × 257, the shown value taken within 0..255.
WORD CmykStoredValue(int shown);

// On OK stores the six corners from the dialog, white as (0, 0, 0) and black as 65535 throughout,
// and returns TRUE; on Cancel the array is left as it was.
BOOL EditCmykPrimaries(CColArr& corners, CWnd* parent);
