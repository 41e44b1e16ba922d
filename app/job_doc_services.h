// What the job document needs of the rest of the program while it opens, places and prints jobs: the
// importer registry, the output device, the image file locator, the font index's missing-font check
// and the item list dialog. The program registers them at start-up; each may be missing.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CImpLibMgr;
class CPrintDeviceHandle;
struct CFileStatus;

// Results of the image locator.
enum : int { LOCATE_FOUND = 1, LOCATE_NOT_FOUND = 2, LOCATE_STOP = 3 };

struct CJobDocServices {
    CImpLibMgr* importManager = nullptr;
    CPrintDeviceHandle* printDevice = nullptr;
    // Looks for a missing or changed image file; name holds the file to use when found. The stored
    // stamp is null when the image gave only a name.
    int (*locateImageFile)(CString& name, const CFileStatus* stored) = nullptr;
    // The fonts of the list that the font index lacks, in list order.
    std::vector<CString> (*missingFonts)(const std::vector<CString>& fonts) = nullptr;
    // A dialog that lists items under a title.
    void (*showItemList)(const char* title, const std::vector<CString>& items) = nullptr;
};

// Returns the previous set.
CJobDocServices SetJobDocServices(const CJobDocServices& services);
const CJobDocServices& GetJobDocServices();
