// CDscParseResult: the working record of one DSC scan. The comment parser fills it; Finish then
// settles what the comments left open: the Illustrator rule, the resource list merges and the
// bounding and page box resolution.
#pragma once

#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"
#include "postscript/dsc_resource.h"
#include "postscript/opi_image.h"
#include "postscript/plate_list.h"

struct DscPageSize {
    const char* name;
    int width;
    int height;
};

// The named page sizes of PPD "*PageSize" and "*PageRegion" values, in search order.
extern const DscPageSize PageSizeTable[];
// The first entry whose name equals name without regard to case, or null.
const DscPageSize* FindPageSize(const CString& name);

class CDscParseResult {
public:
    void Clear() { *this = CDscParseResult(); }
    void Finish();

    void MergeFonts();
    void MergeProcSets();
    void MergeFiles();
    void ResolveBoxes();

    CString m_path;
    float m_dscLevel = 0;
    float m_epsfVersion = 0;
    int m_docKind = 0;
    CString m_title;
    CString m_copyright;
    CString m_creator;
    CString m_creationDate;
    CString m_for;
    CDblRect m_boundingBox;
    int m_orientation = 0;
    int m_pageCount = 0;
    CDscStringList m_allFonts;
    CDscStringList m_neededFonts;
    CDscStringList m_suppliedFonts;
    CDscResourceList m_allProcSets;
    CDscResourceList m_neededProcSets;
    CDscResourceList m_suppliedProcSets;
    CDscStringList m_allFiles;
    CDscStringList m_neededFiles;
    CDscStringList m_suppliedFiles;
    CDscMediaList m_media;
    CDscFeatureMap m_features;
    CDblRect m_pageBox;
    COpiImageList m_opiImages;
    CDblRect m_headerPageBoundingBox;
    CDblRect m_bodyPageBoundingBox;
    CDblRect m_paperArea;
    CPlateList m_plates;

private:
    void ApplyPageSize();
};
