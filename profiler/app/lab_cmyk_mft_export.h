// The export of a profile's Lab-to-device table ('B2A0': CMYK of a printer, RGB of a monitor) to a
// colour table file (docs/formats/mft.md): the table's function object, written as one archive object.
#pragma once

#include "platform/base/win_types.h"

class CFunc_8Tab3Mft;
class CIccProfileGen;
class CWnd;

// Writes the function to path, atomically; false when the file could not be written.
bool WriteMftFunc(const CFunc_8Tab3Mft& function, const char* path);
// Asks for the file ("LabToCmyk.mft" by default) and writes it; a file that cannot be written is
// reported. 1 when written, 0 when the profile has no such table, the operator cancelled or the
// write failed.
int ExportLabToCmykMftAs(const CIccProfileGen& profile, CWnd* parent);
// The same with the default name "LabToRgb" and the RGB table's filter.
int ExportLabToRgbMftAs(const CIccProfileGen& profile, CWnd* parent);
