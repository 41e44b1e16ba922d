// ExportTiff: the export of a placed image (for a tile: the whole poster's source image) into a TIFF
// file at its output size. The operator chooses the file and its colour conversion in the save dialog;
// the free space is checked for the bytes the file will hold before anything is written; the file is
// written under a progress box (the main window disabled meanwhile) to a temporary file beside the
// target, which replaces the target only when complete, so a failure or cancel leaves no half file and
// an overwritten file intact.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>

class CAbstImg;
class CPlacedImg;
class CProfileBase;
class CWnd;

// Export kinds: the 1-based index of the file type chosen in the save dialog.
enum : int { TIFF_EXPORT_PLAIN = 1, TIFF_EXPORT_MONITOR = 2, TIFF_EXPORT_PRINTER = 3, TIFF_EXPORT_LAB = 4 };

// What the export takes from the program.
class ITiffExportEnv {
public:
    virtual ~ITiffExportEnv() = default;
    virtual const CProfileBase* GetMonitorProfile() = 0;
    virtual const CProfileBase* GetPrinterProfile() = 0;
    // Dots per inch written into the file.
    virtual double GetResolution() = 0;
    // Free bytes where path would be written; false when unknown.
    virtual bool GetFreeSpace(const char* path, std::uint64_t& bytes) = 0;
};
// Null returns to the program's: the colour settings' monitor profile, the output device's printer
// profile and resolution, the file system's free space.
void SetTiffExportEnv(ITiffExportEnv* env);

// The save dialog's filter: plain, monitor and printer types, the Lab type when the image's colour
// profile has a name, and the closing "|".
CString TiffExportFilter(const CAbstImg& image);

// 1 written, -1 cancelled by the operator during the writing, 0 failed or nothing done (also when the
// save dialog was cancelled). Failures are reported, except a cancelled dialog.
int ExportTiff(CPlacedImg* item, CWnd* parent);
