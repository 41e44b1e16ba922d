// CColorBookGrid: the Lab colours of a colour book page of columns x rows patches: a grey page from white
// to black, and hue pages with lightness falling across and chroma growing down. Lab as three bytes:
// L 0-255 for L* 0-100, a and b with offset 128.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

class CColorBookGrid {
public:
    // Sizes below 1 count as 1.
    CColorBookGrid(int columns, int rows);
    virtual ~CColorBookGrid() = default;

    void GetGrayPatch(int x, int y, BYTE lab[3]) const;
    // chroma: the patch's rounded chroma, when not null.
    void GetHuePatch(int x, int y, double hue, BYTE lab[3], int* chroma) const;

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }

protected:
    int m_columns;
    int m_rows;
};

// The blank patches of a hue page from the out-of-gamut flags (rows outer, columns inner): a patch that
// is out here and at every greater chroma in its column, unless its row has in-gamut patches on both
// sides of it.
std::vector<char> BlankOutOfGamutPatches(const std::vector<char>& out, int columns, int rows);
