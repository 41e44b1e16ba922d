// CInterpreterPage: the interpreter page of the options sheet: the colour mode of PostScript rasters
// and forced OPI handling, stored by the options command after the sheet's OK, and two dialogs that
// store at their own OK, whatever becomes of the sheet: the font folders and the raster cache.
#pragma once

#include "dialogs/settings_dialogs.h"
#include "dialogs/options_page.h"

class CRasterCache;

class CInterpreterPage : public COptionsPage {
public:
    // The page exchanges straight into the values, which outlive it. cache: the program's raster cache.
    CInterpreterPage(COptionsValues::Interpreter& values, CRasterCache& cache, UINT nIDCaption = 0);
    void Store(COptionsValues& values) const override { values.interpreter = m_values; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnFontFolders();
    void OnRasterFolder();

    COptionsValues::Interpreter& m_values;
    CRasterCache& m_cache;
};
