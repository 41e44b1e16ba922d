// CDscInfo: what one scan of a PostScript, EPS or PDF file tells before the file is interpreted.
// Filled once by the document scanner, then only read; copies are deep.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"
#include "postscript/dsc_resource.h"
#include "postscript/opi_image.h"
#include "postscript/plate_list.h"

// Document kinds.
enum : int { kDscPlain = 0, kDscOpiComments = 1, kDscPolyBrush = 2, kDscOpiImages = 3, kDscPlates = 4 };

class CDscInfo {
public:
    void Clear() { *this = CDscInfo(); }
    bool IsPdf() const { return m_pdfVersion != 0; }
    bool IsEps() const { return m_epsfVersion != 0; }

    CString m_path;  // set only when the scan succeeded
    float m_dscLevel = 0;
    float m_epsfVersion = 0;
    float m_pdfVersion = 0;
    int m_docKind = kDscPlain;
    CString m_title;
    CString m_subject;
    CString m_author;
    CString m_keywords;
    CString m_copyright;
    CString m_creator;
    CString m_producer;
    int64_t m_creationTime = 0;  // seconds since 1970, 0 when not a date
    CString m_creationDate;
    int64_t m_modificationTime = 0;
    CString m_modificationDate;
    CDblRect m_boundingBox;
    int m_pageCount = 0;
    int m_pageUsed = 0;  // 1-based
    int m_orientation = 0;  // 0 not given, 1 Portrait, 2 Landscape
    int m_rotation = 0;
    CDblRect m_pageBox;
    COpiImageList m_opiImages;
    CDscStringList m_allFonts;
    CDscStringList m_neededFonts;
    CDscStringList m_suppliedFonts;
    CDscResourceList m_allProcSets;
    CDscResourceList m_neededProcSets;
    CDscResourceList m_suppliedProcSets;
    CDscStringList m_allFiles;
    CDscStringList m_neededFiles;
    CDscStringList m_suppliedFiles;
    CPlateList m_plates;
};
