// What the information sheets of a job and of a placed image show, gathered by the job document, and
// the interface through which it shows them. The sheets themselves (file, preview, PostScript and
// image pages) register at start-up; without them the Information command is disabled.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <vector>

class CDscInfo;
class CJobLayout;
class CPlacedImg;

struct CItemInfo {
    CString caption;       // the sheet's caption
    CString sourceName;    // the file page's file
    CString fileName;      // the editable name field: in the image's file name, out the one to keep
    CSize sourceSize;      // in source pixels, turned with the image
    CString modelText;     // "RGB", "CMYK", "Lab", "SEP" or empty, a blank and the type description
    const CDscInfo* documentInfo = nullptr;  // the PostScript page, only when there is one
};

struct CJobInfo {
    CString caption;
    CString path;            // the file page's file
    CString name;            // the editable name field: in the job's name, out the one to keep
    int sheetCount = 0;      // 0 for a sheet of unlimited length
    CSize sheetSize;         // for an unlimited sheet the used width and length of the first sheet
    int imageCount = 0;      // tiles of one group count once
    std::vector<CString> imageNames;  // distinct source names, first seen first
};

class IImageInfoSheets {
public:
    virtual ~IImageInfoSheets() = default;
    // TRUE on OK.
    virtual BOOL ShowItemInfo(CItemInfo& info) = 0;
    virtual BOOL ShowJobInfo(CJobInfo& info) = 0;
};

// Null clears it; the caller keeps ownership.
void SetImageInfoSheets(IImageInfoSheets* sheets);
IImageInfoSheets* GetImageInfoSheets();

// The colour model's text: "RGB", "CMYK", "Lab", "SEP" for models 0, 1, 6, 7, else empty.
CString ColorModelText(int model);
// The job's counts and extent; caption, path and name are left to the caller.
void GatherJobInfo(const CJobLayout& layout, CJobInfo& info);
