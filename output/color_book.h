// CColorBook: writes colour book pages as colour-grid text files ("CGDS", read by the colour-grid
// importer) into a private temporary folder, registered with the temporary-file manager. With a printer
// profile, out-of-gamut patches at the outer edge of a hue page are left white.
#pragma once

#include "output/color_book_grid.h"
#include "platform/base/cstring.h"

#include <memory>

class CGamutChecker;
class CImageProfile;
class CTempFileMgr;

class CColorBook : public CColorBookGrid {
public:
    CColorBook(int columns, int rows, const char* printerProfilePath, CTempFileMgr* tempFiles = nullptr);
    ~CColorBook() override;
    CColorBook(const CColorBook&) = delete;
    CColorBook& operator=(const CColorBook&) = delete;

    // The file written; empty when it cannot be created or written.
    CString WriteHueGrid(int hue);
    CString WriteGrayGrid();

    const CString& GetFolder() const { return m_folder; }
    const CString& GetStem() const { return m_stem; }

private:
    // The registered path of the page's file.
    CString GridFileName(const CString& suffix);
    CString WriteGrid(const CString& suffix, const char* kindLine, const std::vector<BYTE>& patches);

    CTempFileMgr& m_tempFiles;
    CString m_folder;
    std::unique_ptr<CGamutChecker> m_gamutChecker;
    std::unique_ptr<CImageProfile> m_labProfile;
    CString m_tempFile;
    CString m_stem;
};

// 0..359; a negative hue becomes 359 - (359 - hue) mod 360.
int NormalizeBookHue(int hue);
